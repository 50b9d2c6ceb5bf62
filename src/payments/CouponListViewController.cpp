/*
 * Runs the part of a coupon screen that does not depend on which coupons are listed. Loading the
 * view builds the list and then calls the subclass's loadData, which can obtain the shared request
 * from tickets(). The table pulls its content back through the data source methods, which ask the
 * subclass for shownCoupons() and for a cell and fill that cell here. The request and the table
 * hold this screen weakly. The two no-data methods swap the list for a placeholder and back, and
 * they need setupUI to have run.
 */
#include "payments/CouponListViewController.h"

#include "base/TLBrand.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/screens/TLWebPageScreen.h"
#include "payments/MineTicketCell.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr const char* kExplanationPath = "/webPages/ticket/ticket_specification.html";
constexpr const char* kExplanationTitle = "说明";
constexpr const char* kNoDataImage = "img_default@3x.png";

std::shared_ptr<UIButton> explanationButton() {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRectMake(0, 0, 100, 40));
  button->setTitle(kExplanationTitle, UIControlState::Normal);
  button->setTitleColor(colorWithHex("#535353"), UIControlState::Normal);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(16));
  // The left inset of 50 keeps the title in the right half of the 100-point button, towards the
  // edge of the bar.
  button->setTitleEdgeInsets({0, 50, 0, 0});
  button->setAccessibilityIdentifier("coupons.explanation");
  return button;
}

}  // namespace

// Look stores plain pointers, not copies, so the title and name a subclass passes must live as
// long as the screen; string literals do.
CouponListViewController::CouponListViewController(Look look) : look_(look) {}

CouponListViewController::~CouponListViewController() = default;

void CouponListViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(look_.title);
  setupUI();
  // Comes last: a load that fails at once may call setupNoDataUI, which hides tableView_ without
  // checking that it exists.
  loadData();
}

void CouponListViewController::setupUI() {
  if (realTopView()) realTopView()->setBackgroundColor(talvenor::brandYellow());
  auto button = explanationButton();
  button->addTarget(sharedSelf<CouponListViewController>(),
                    &CouponListViewController::rightBarClick, UIControlEvents::TouchUpInside);
  if (const auto& bar = navBar()) bar->setRightView(button);
  const CGRect screen = UIScreen::mainScreen()->bounds();
  tableView_ = TLTableView::create(
      CGRectMake(0, kTopStripHeight, screen.width(), screen.height() - kTopStripHeight));
  tableView_->setBackgroundColor(colorWithHex("#f6f6f6"));
  tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  if (look_.refreshable) tableView_->setCanRefreshable(true);
  tableView_->setDataSource(weakSelf<CouponListViewController>());
  tableView_->setActionDelegate(weakSelf<CouponListViewController>());
  tableView_->setAccessibilityIdentifier(std::string(look_.name) + ".list");
  view()->addSubview(tableView_);
}

void CouponListViewController::rightBarClick() {
  auto screen = talvenor::makeScreen(talvenor::screen::kTLWebViewController);
  auto* page = dynamic_cast<TLWebPageScreen*>(screen.get());
  auto navigation = navigationController();
  // Tested before anything is set or pushed, so a factory result that is not a web page leaves the
  // user on the list with a log line. The raw pointer stays valid because the shared pointer above
  // keeps the screen alive.
  if (!page || !navigation) {
    platform::log("cannot open the coupon explanation");
    return;
  }
  // Trailing slashes are dropped because kExplanationPath brings its own leading one; a root
  // ending in "//" loses both. The loop tests for empty first, since back() on an empty string is
  // undefined.
  std::string root = platform::Settings::shared().webServerURL();
  while (!root.empty() && root.back() == '/') root.pop_back();
  page->setHtmlStringTilte(kExplanationTitle);
  page->setWebUrl(root + kExplanationPath);
  navigation->pushViewController(screen, true);
}

// The data source methods read ticketsDAO_ directly instead of calling this, so drawing the table
// never creates the request. The delegate is set once, at creation, and later calls return the
// same object.
MineTicketsDAO& CouponListViewController::tickets() {
  if (!ticketsDAO_) {
    ticketsDAO_ = std::make_shared<MineTicketsDAO>();
    ticketsDAO_->setDelegate(weakSelf<CouponListViewController>());
  }
  return *ticketsDAO_;
}

int CouponListViewController::numberOfSectionsInTableView(UITableView&) {
  // Before the first tickets() call there are no sections and shownCoupons() is not asked, so a
  // subclass may read the request there without a null check. Three coupons give three sections of
  // one row each.
  return ticketsDAO_ ? static_cast<int>(shownCoupons().size()) : 0;
}

int CouponListViewController::numberOfRowsInSection(UITableView&, int) {
  return 1;
}

std::shared_ptr<UITableViewCell> CouponListViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = rowForSection(table, path.section());
  const auto section = static_cast<std::size_t>(path.section());
  // The table must get a cell for whatever path it asks, so the cell is made first and only the
  // filling depends on this test. It keeps the index within a list that may be shorter than when
  // the table last counted.
  if (ticketsDAO_ && path.section() >= 0 && section < shownCoupons().size()) {
    cell->setModel(shownCoupons()[section]);
    cell->setAccessibilityIdentifier(std::string(look_.name) + ".row." + std::to_string(section));
  }
  return cell;
}

std::optional<CGFloat> CouponListViewController::heightForRowAtIndexPath(TLTableView&,
                                                                         const NSIndexPath&) {
  return MineTicketCell::rowHeight();
}

std::optional<CGFloat> CouponListViewController::heightForHeaderInSection(TLTableView&, int) {
  return MineTicketCell::kSectionGap;
}

std::shared_ptr<UIView> CouponListViewController::viewForHeaderInSection(TLTableView&, int) {
  return MineTicketCell::sectionGapView();
}

// The picture centred on the screen, the text 20 points under it.
void CouponListViewController::setupNoDataUI() {
  tableView_->setHidden(true);
  const CGSize screen = UIScreen::mainScreen()->bounds().size;
  if (!noDataImage_) {
    // On a 375 by 667 screen the picture takes x 127.5 and y 258.5 to 408.5, and the label starts
    // at 408.5 + 20 = 428.5. Both views are made at the first failure and reused afterwards.
    noDataImage_ = UIView::make<UIImageView>(
        CGRectMake((screen.width - 120) / 2, (screen.height - 150) / 2, 120, 150));
    noDataImage_->setImage(UIImage::imageNamed(kNoDataImage));
    noDataLabel_ = UIView::make<UILabel>(
        CGRectMake((screen.width - 200) / 2, (screen.height + 150) / 2 + 20, 200, 20));
    noDataLabel_->setText(kNoCouponsText);
    noDataLabel_->setFont(UIFont::systemFontOfSize(14));
    noDataLabel_->setTextColor(colorWithHex("#aaaaaa"));
    noDataLabel_->setTextAlignment(NSTextAlignment::Center);
  }
  view()->addSubview(noDataImage_);
  view()->addSubview(noDataLabel_);
}

// Undoes setupNoDataUI. The two views leave the screen but stay in their members for the next
// failure. A call with no placeholder made is harmless: it just makes sure the list is visible.
void CouponListViewController::removeNoDataUI() {
  tableView_->setHidden(false);
  if (noDataImage_) noDataImage_->removeFromSuperview();
  if (noDataLabel_) noDataLabel_->removeFromSuperview();
}
