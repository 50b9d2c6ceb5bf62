// The school picker field: its arrow, its two modes, and which taps reach
// the owner with which tag.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "account/SchoolView.h"
#include "platform/foundation/SharedObject.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

namespace {

struct TagRecorder : SchoolViewDelegate {
  std::vector<std::optional<std::string>> tags;
  std::optional<std::monostate> showDetail(const std::optional<std::string>& uniqId) override {
    tags.push_back(uniqId);
    return std::monostate{};
  }
};

// An owner that has not taken the method.
struct Silent : SchoolViewDelegate {};

class SchoolViewTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::endSharedObjectForTesting<UIApplication>();
    window = UIView::make<UIWindow>(CGRectMake(0, 0, 375, 667));
    window->makeKeyAndVisible();
    field = UIView::make<SchoolView>(CGRectMake(10, 80, 355, 45));
    window->addSubview(field);
  }
  void TearDown() override { platform::endSharedObjectForTesting<UIApplication>(); }

  void tap(CGPoint point) {
    const CGPoint at = field->convertPointToView(point, nullptr);
    window->sendTouch(UITouchPhase::Began, at);
    window->sendTouch(UITouchPhase::Ended, at);
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<SchoolView> field;
};

TEST_F(SchoolViewTest, TheArrowShowsUntilAnOwnerSetsIt) {
  EXPECT_FALSE(field->showArrow());
  ASSERT_TRUE(field->arrowView());
  EXPECT_FALSE(field->arrowView()->isHidden()) << "shown although the property starts false";
  EXPECT_TRUE(field->arrowView()->image()) << "down_arrow_icon.png";
  EXPECT_EQ(field->arrowView()->frame(), CGRectMake(355 - 43, 10, 25, 25));
  field->setShowArrow(false);
  EXPECT_TRUE(field->arrowView()->isHidden());
  field->setShowArrow(true);
  EXPECT_FALSE(field->arrowView()->isHidden());
}

TEST_F(SchoolViewTest, EditModeWidensTheTextOverTheArrowAndLetsItTakeTouches) {
  auto text = field->nameField();
  EXPECT_EQ(text->frame(), CGRectMake(13, 0, 355 - 80, 45));
  EXPECT_FALSE(text->isUserInteractionEnabled());

  field->setCanEdit(true);
  EXPECT_EQ(text->frame().size.width, 355 - 25);
  EXPECT_TRUE(text->isUserInteractionEnabled());
  // From the field's width at the time, not the width it was made with.
  field->setFrame(CGRectMake(10, 80, 300, 45));
  field->setCanEdit(false);
  EXPECT_EQ(text->frame().size.width, 300 - 80);
  EXPECT_FALSE(text->isUserInteractionEnabled());
}

TEST_F(SchoolViewTest, ATapSendsTheTagOrNoneInEitherMode) {
  auto owner = std::make_shared<TagRecorder>();
  field->setDelegate(owner);
  tap({20, 20});   // on the text, which takes no touches in picker mode
  tap({330, 22});  // on the arrow
  // In edit mode a tap on the text edits it, as on any form; the frame
  // around it still reports.
  field->setUniqId("kCompanyUniqId");
  field->setCanEdit(true);
  tap({100, 20});
  tap({5, 20});
  field->setUniqId(std::string());
  tap({350, 40});
  ASSERT_EQ(owner->tags.size(), 4u);
  EXPECT_EQ(owner->tags[0], std::nullopt);
  EXPECT_EQ(owner->tags[1], std::nullopt);
  EXPECT_EQ(owner->tags[2], "kCompanyUniqId");
  EXPECT_EQ(owner->tags[3], std::string()) << "an empty tag is not an absent one";
}

TEST_F(SchoolViewTest, AnOwnerWithoutTheMethodOrNoOwnerGetsNothing) {
  auto silent = std::make_shared<Silent>();
  field->setDelegate(silent);
  tap({20, 20});
  EXPECT_EQ(silent->showDetail(std::nullopt), std::nullopt) << "answers nothing";
  {
    auto gone = std::make_shared<TagRecorder>();
    field->setDelegate(gone);
  }
  tap({20, 20});  // the delegate is held weakly and has gone
  field->setKeyBoardType(UIKeyboardType::NumberPad);
  EXPECT_EQ(field->keyBoardType(), UIKeyboardType::NumberPad);
  EXPECT_EQ(field->nameField()->keyboardType(), UIKeyboardType::Default) << "stored only";
}

}  // namespace
