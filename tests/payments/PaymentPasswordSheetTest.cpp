// The payment-password sheet: one dot per typed digit, the sixth digit
// reporting once with the sheet's type and leaving nothing in the field,
// the backdrop and the panel, reuse after a completed entry, a page that
// has gone, and how it looks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "payments/DealCipherView.h"
#include "payments/PasswordView.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"
#include "support/Snapshot.h"

namespace {

// The paying page: notes what the sheet reports.
struct RecordingPage : DealCipherDelegate {
  std::vector<std::pair<std::string, int>> confirmed;
  int dismissed = 0;
  void dismissDealCipherView(DealCipherView&) override { ++dismissed; }
  void comfirmationCipherInDealCipherView(const std::string& digits, int type) override {
    confirmed.emplace_back(digits, type);
  }
};

std::vector<std::string>& logLines() {
  static std::vector<std::string> lines;
  return lines;
}

class PaymentPasswordSheet : public testing::Test {
 protected:
  void SetUp() override {
    platform::endSharedObjectForTesting<UIApplication>();
    logLines().clear();
    platform::setLogSinkForTesting([](std::string_view line) { logLines().emplace_back(line); });
    window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    sheet = DealCipherView::initWithFrame(window->bounds(), DealCipherView::kEnterPasswordTitle,
                                          DealCipherView::kEnterPasswordType);
    sheet->setDelegate(page);
    window->addSubview(sheet);
  }
  void TearDown() override {
    platform::setLogSinkForTesting(nullptr);
    platform::endSharedObjectForTesting<UIApplication>();
  }

  UITextField& field() const { return *sheet->passwordView()->textfield(); }
  // The boxes whose dot shows, by number.
  std::vector<int> dots() const {
    std::vector<int> shown;
    for (int n = 1; n <= PasswordView::kDigits; ++n) {
      auto box = sheet->passwordView()->viewWithTag(PasswordView::kBoxTagBase + n);
      EXPECT_TRUE(box && box->subviews().size() == 1u) << "box " << n;
      if (box && !box->subviews().empty() && !box->subviews().front()->isHidden()) {
        shown.push_back(n);
      }
    }
    return shown;
  }
  void tapAt(CGPoint point) {
    window->sendTouch(UITouchPhase::Began, point);
    window->sendTouch(UITouchPhase::Ended, point);
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<RecordingPage> page = std::make_shared<RecordingPage>();
  std::shared_ptr<DealCipherView> sheet;
  platform::UIDriver driver;
};

}  // namespace

TEST_F(PaymentPasswordSheet, LiesOverThePageWithThePanelAboveTheNumberPad) {
  const CGRect bounds = window->bounds();
  EXPECT_EQ(sheet->backdrop()->frame(), bounds);
  EXPECT_DOUBLE_EQ(sheet->backdrop()->alpha(), 0.7);
  EXPECT_EQ(sheet->contentView()->frame(),
            CGRectMake(0, bounds.size.height - 466, bounds.size.width, 150));
  EXPECT_EQ(sheet->titleLabel()->text(), "请输入您的支付密码");
  EXPECT_EQ(sheet->passwordView()->frame(), CGRectMake(20, 70, bounds.size.width - 40, 50));
  EXPECT_TRUE(dots().empty());
  // The zero-size field has the keyboard as soon as the sheet is shown.
  EXPECT_EQ(field().frame().size, CGSizeMake(0, 0));
  EXPECT_TRUE(field().isFirstResponder());
  EXPECT_TRUE(field().isSecureTextEntry());
  EXPECT_EQ(field().keyboardType(), UIKeyboardType::NumberPad);
}

TEST_F(PaymentPasswordSheet, EachChangeMovesOneDotAndTheSixthDigitReportsOnceLeavingNothing) {
  ASSERT_TRUE(driver.type("12ab3"));  // letters from the desktop keyboard are refused
  EXPECT_EQ(dots(), (std::vector<int>{1, 2, 3}));
  field().deleteBackward();
  EXPECT_EQ(dots(), (std::vector<int>{1, 2}));
  // Neither the screen nor a search by text shows what was typed.
  EXPECT_FALSE(driver.viewWithText("12"));
  ASSERT_TRUE(driver.type("3456"));
  EXPECT_EQ(
      page->confirmed,
      (std::vector<std::pair<std::string, int>>{{"123456", DealCipherView::kEnterPasswordType}}));
  EXPECT_EQ(dots(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(field().isFirstResponder()) << "the number pad has gone";
  EXPECT_EQ(field().text(), "") << "the kept sheet holds no digit";
  EXPECT_FALSE(driver.type("7")) << "nothing has the keyboard any more";
  EXPECT_EQ(page->confirmed.size(), 1u);
  for (const auto& line : logLines()) EXPECT_EQ(line.find("123456"), std::string::npos) << line;
}

TEST_F(PaymentPasswordSheet, SeveralCharactersAtOnceMoveOnlyTheDotOfTheLastBoxReached) {
  field().insertText("1234");  // a paste
  EXPECT_EQ(dots(), (std::vector<int>{4}));
  field().setText("1");  // the program's change: no dot moves
  field().deleteBackward();
  EXPECT_EQ(dots(), (std::vector<int>{})) << "the dot of the length before the change";
  field().insertText("98765432");  // cut to six, reported once
  EXPECT_EQ(
      page->confirmed,
      (std::vector<std::pair<std::string, int>>{{"987654", DealCipherView::kEnterPasswordType}}));
  EXPECT_EQ(dots(), (std::vector<int>{6}));
}

TEST_F(PaymentPasswordSheet, TheBackdropAsksToDismissThePanelDoesNothing) {
  tapAt({100, 50});
  EXPECT_EQ(page->dismissed, 1);
  const CGRect panel = sheet->contentView()->frame();
  tapAt({panel.origin.x + 5, panel.origin.y + 5});
  EXPECT_EQ(page->dismissed, 1);
  EXPECT_TRUE(page->confirmed.empty());
}

TEST_F(PaymentPasswordSheet, RefreshAfterACompletedEntryMakesItReadyForANewOne) {
  ASSERT_TRUE(driver.type("135790"));
  sheet->refreshDealCipherView(DealCipherView::kSetPasswordTitle, DealCipherView::kSetPasswordType);
  EXPECT_TRUE(dots().empty());
  EXPECT_EQ(field().text(), "");
  EXPECT_TRUE(field().isFirstResponder());
  EXPECT_EQ(sheet->titleLabel()->text(), "请设置您的支付密码");
  EXPECT_EQ(sheet->title(), "请输入您的支付密码") << "the kept title stays";
  ASSERT_TRUE(driver.type("2"));
  EXPECT_EQ(dots(), (std::vector<int>{1}));
  ASSERT_TRUE(driver.type("46802"));
  EXPECT_EQ(page->confirmed, (std::vector<std::pair<std::string, int>>{
                                 {"135790", DealCipherView::kEnterPasswordType},
                                 {"246802", DealCipherView::kSetPasswordType}}));

  // Taken off the page and refreshed there, it takes the focus when shown.
  sheet->removeFromSuperview();
  sheet->refreshDealCipherView(DealCipherView::kEnterPasswordTitle,
                               DealCipherView::kEnterPasswordType);
  window->addSubview(sheet);
  EXPECT_TRUE(field().isFirstResponder());
}

TEST_F(PaymentPasswordSheet, ASheetWhosePageHasGoneReportsNothing) {
  const std::weak_ptr<RecordingPage> gone = page;
  page.reset();
  ASSERT_TRUE(gone.expired());
  ASSERT_TRUE(driver.type("123456"));
  tapAt({100, 50});
  EXPECT_EQ(field().text(), "");  // the digits are dropped all the same
}

TEST_F(PaymentPasswordSheet, SnapshotWithThreeDigitsTyped) {
  // A light page under the sheet, so the dimming shows.
  auto pageView = UIView::make<UIView>(window->bounds());
  pageView->setBackgroundColor(UIColor::whiteColor());
  window->insertSubviewBelowSubview(pageView, sheet);
  ASSERT_TRUE(driver.type("123"));
  const auto result = platform::windowMatchesSnapshot(*window, "pay_password_sheet");
  EXPECT_TRUE(result.matched) << result.message;
}
