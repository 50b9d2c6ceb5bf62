/*
 * Shows a short table fed from a constant array, with a logout button under it. A tap on a row
 * looks up the row's screen name in the screen table and pushes the result, so no target class is
 * included here. The button only opens a sheet; the sheet's answer comes back to
 * clickedButtonAtIndex, which posts the notice, clears the user and then pops, in that order. The
 * table and the sheet get weak references to the screen, since the screen owns the table.
 */
#include "security/SecurityViewController.h"

#include <string>
#include <vector>

#include "account/UserManager.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "security/SecurityCell.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr CGFloat kTopStrip = 65;

// One table row: the texts are plain pointers to constants, which lets the whole array be
// constexpr. `screen` is a name for makeScreen and must be registered by the time the row is
// tapped.
struct SecurityRow {
  const char* title;
  const char* icon;
  const char* screen;
};

// The array's order is the order on screen, and a row's index is used directly to fill the cell
// and to choose the target. A new entry changes the count by itself, but the list's starting
// height of 100 is fixed in setupUI.
constexpr SecurityRow kRows[] = {
    {"登陆密码修改", SecurityViewController::kPasswordIcon,
     talvenor::screen::kChangePasswordViewController},
    {"支付密码修改", SecurityViewController::kPaymentIcon,
     talvenor::screen::kChangePaymentPassWordViewController},
};
// Made an int so that it compares with the signed row numbers without a conversion.
constexpr int kRowCount = static_cast<int>(std::size(kRows));

}  // namespace

SecurityViewController::~SecurityViewController() = default;

void SecurityViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setupUI();
}

void SecurityViewController::setupUI() {
  setTitle(kTitle);
  const CGFloat width = view()->bounds().width();

  listView_ = TLTableView::create(CGRectMake(0, kTopStrip, width, 100));
  listView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                 UIViewAutoresizing::FlexibleHeight);
  listView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  listView_->setBackgroundColor(UIColor::clearColor());
  listView_->setOpaque(false);
  listView_->setShowsVerticalScrollIndicator(false);
  listView_->setCanRefreshable(false);
  listView_->setScrollEnabled(true);
  listView_->setDataSource(weakSelf<SecurityViewController>());
  listView_->setActionDelegate(weakSelf<SecurityViewController>());
  // The class must be known under this identifier before the table asks for its first cell,
  // because cellForRowAtIndexPath dequeues by it.
  listView_->registerClass<SecurityCell>(SecurityCell::kIdentifier);
  view()->addSubview(listView_);

  loginoutBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  // Centred and placed from the list's frame, so the list has to be laid out first. At width 320,
  // x is 160 - 95 = 65; the list ends at 65 + 100 = 165, which puts the button at y 205.
  loginoutBtn_->setFrame(CGRectMake(width / 2 - 95, listView_->frame().maxY() + 40, 190, 48));
  loginoutBtn_->setBackgroundColor(UIColor::colorWithRed(1.0, 213.0 / 255, 79.0 / 255, 1.0));
  loginoutBtn_->layer()->setCornerRadius(8);
  loginoutBtn_->setTitle(kLogoutTitle, UIControlState::Normal);
  loginoutBtn_->setTitleColor(UIColor::blackColor(), UIControlState::Normal);
  loginoutBtn_->setAccessibilityIdentifier("security.logout");
  loginoutBtn_->addTarget(sharedSelf<SecurityViewController>(),
                          &SecurityViewController::clickLoginoutBtn,
                          UIControlEvents::TouchUpInside);
  view()->addSubview(loginoutBtn_);
}

int SecurityViewController::numberOfRowsInSection(UITableView&, int) {
  return kRowCount;
}

std::shared_ptr<UITableViewCell> SecurityViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<SecurityCell>(
      table.dequeueReusableCellWithIdentifier(SecurityCell::kIdentifier, path));
  // A failed cast returns null and a row outside the array returns the cell unfilled; both leave
  // before kRows is indexed.
  if (!cell || path.row() < 0 || path.row() >= kRowCount) return cell;
  const SecurityRow& row = kRows[path.row()];
  cell->textLabel()->setText(row.title);
  cell->iconView()->setImage(UIImage::imageNamed(row.icon));
  cell->setIsFirstRow(path.row() == 0);
  // Neither row is drawn as the last: both bottom lines start at x 10.
  cell->setIsLastRow(false);
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  cell->setAccessibilityIdentifier("security.row." + std::to_string(path.row()));
  // The cell may have been drawn for another row before, so it is asked to draw again with the
  // flags just set.
  cell->setNeedsDisplay();
  return cell;
}

std::optional<CGFloat> SecurityViewController::heightForRowAtIndexPath(TLTableView&,
                                                                       const NSIndexPath&) {
  return SecurityCell::cellHeight();
}

void SecurityViewController::didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) {
  if (path.row() < 0 || path.row() >= kRowCount) return;
  // The second row's screen is not among those registerSecurityScreens enters, so it depends on
  // another subsystem's registration. Without a screen or a navigation controller the tap does
  // nothing.
  auto screen = talvenor::makeScreen(kRows[path.row()].screen);
  auto navigation = navigationController();
  if (screen && navigation) navigation->pushViewController(screen, true);
}

void SecurityViewController::clickLoginoutBtn() {
  auto sheet =
      UIView::make<UIActionSheet>(kSheetTitle, weakSelf<SecurityViewController>(), kSheetCancel,
                                  std::string(), std::vector<std::string>{kSheetLogout});
  sheet->showInView(view());
}

void SecurityViewController::clickedButtonAtIndex(UIActionSheet& sheet, int buttonIndex) {
  // Compared by title and not by index, so the cancel button and any other answer end here
  // whatever their position. This needs the logout title to differ from the cancel title.
  if (sheet.buttonTitleAtIndex(buttonIndex) != kSheetLogout) return;
  // The pop below can release the navigation stack's hold on this screen; the local reference
  // keeps it alive until the method returns.
  auto keepAlive = sharedSelf<SecurityViewController>();
  // Posting runs the observers before it returns, so they still find the user that logout() clears
  // next.
  NSNotificationCenter::defaultCenter().postNotificationName(kUserLoginOutNotification);
  // Cleared before the pop, which runs the personal page's appearance at
  // once: appearing with the user still there, the page would ask for a
  // balance that the ended session answers with "log in again", and the
  // login screen would come up over it whenever that answer came after the
  // logout's. Found without a user, the page waits for the next login.
  UserManager::sharedUserManager()->logout();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
