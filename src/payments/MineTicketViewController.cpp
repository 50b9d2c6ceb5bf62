#include "payments/MineTicketViewController.h"

#include <nlohmann/json.hpp>

#include "base/TLBrand.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/screens/TLWebPageScreen.h"
#include "payments/MineTicketCell.h"
#include "payments/MineTickets.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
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

bool flag(const nlohmann::json& userInfo, const char* key) {
  const auto* value = userInfo.is_object() ? platform::json::find(userInfo, key) : nullptr;
  return value && platform::json::boolValue(*value);
}

}  // namespace

namespace payments {

void pushCouponExplanation(UIViewController& from) {
  auto screen = talvenor::makeScreen(talvenor::screen::kTLWebViewController);
  auto* page = dynamic_cast<TLWebPageScreen*>(screen.get());
  auto navigation = from.navigationController();
  if (!page || !navigation) {
    platform::log("cannot open the coupon explanation");
    return;
  }
  std::string root = platform::Settings::shared().webServerURL();
  while (!root.empty() && root.back() == '/') root.pop_back();
  page->setHtmlStringTilte(kExplanationTitle);
  page->setWebUrl(root + kExplanationPath);
  navigation->pushViewController(screen, true);
}

// The "说明" button of the coupon list and the picker.
std::shared_ptr<UIButton> explanationButton() {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(CGRectMake(0, 0, 100, 40));
  button->setTitle(kExplanationTitle, UIControlState::Normal);
  button->setTitleColor(colorWithHex("#535353"), UIControlState::Normal);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(16));
  button->setTitleEdgeInsets({0, 50, 0, 0});
  button->setAccessibilityIdentifier("coupons.explanation");
  return button;
}

// The no-data view of a coupon list that could not load: the picture
// centred on the screen and the text 20 points under it.
void showNoCoupons(UIView& host, std::shared_ptr<UIImageView>& image,
                   std::shared_ptr<UILabel>& text) {
  const CGSize screen = UIScreen::mainScreen()->bounds().size;
  if (!image) {
    image = UIView::make<UIImageView>(
        CGRectMake((screen.width - 120) / 2, (screen.height - 150) / 2, 120, 150));
    image->setImage(UIImage::imageNamed(kNoDataImage));
    text = UIView::make<UILabel>(
        CGRectMake((screen.width - 200) / 2, (screen.height + 150) / 2 + 20, 200, 20));
    text->setText(MineTicketViewController::kNoCouponsText);
    text->setFont(UIFont::systemFontOfSize(14));
    text->setTextColor(colorWithHex("#aaaaaa"));
    text->setTextAlignment(NSTextAlignment::Center);
  }
  host.addSubview(image);
  host.addSubview(text);
}

}  // namespace payments

MineTicketViewController::MineTicketViewController() = default;

MineTicketViewController::~MineTicketViewController() = default;

void MineTicketViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(kTitle);
  setupUI();
  loadData();
  std::weak_ptr<MineTicketViewController> weak = weakSelf<MineTicketViewController>();
  NSNotificationCenter::defaultCenter().addObserver(
      weak, kTLMineTicketDismissNotification,
      platform::weakBind(weak, [](MineTicketViewController& self, const NSNotification&) {
        self.needRefresh_ = true;
      }));
}

void MineTicketViewController::setupUI() {
  if (realTopView()) realTopView()->setBackgroundColor(talvenor::brandYellow());
  auto button = payments::explanationButton();
  button->addTarget(sharedSelf<MineTicketViewController>(),
                    &MineTicketViewController::rightBarClick, UIControlEvents::TouchUpInside);
  if (const auto& bar = navBar()) bar->setRightView(button);
  const CGRect screen = UIScreen::mainScreen()->bounds();
  tableView_ = TLTableView::create(
      CGRectMake(0, kTopStripHeight, screen.width(), screen.height() - kTopStripHeight));
  tableView_->setBackgroundColor(colorWithHex("#f6f6f6"));
  tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  tableView_->setCanRefreshable(true);
  tableView_->setDataSource(weakSelf<MineTicketViewController>());
  tableView_->setActionDelegate(weakSelf<MineTicketViewController>());
  tableView_->setAccessibilityIdentifier("coupons.list");
  view()->addSubview(tableView_);
}

void MineTicketViewController::loadData() {
  if (!ticketsDAO_) {
    ticketsDAO_ = std::make_shared<MineTicketsDAO>();
    ticketsDAO_->setDelegate(weakSelf<MineTicketViewController>());
  }
  ticketsDAO_->reloadData();
  ticketsDAO_->getMineTicketsDAO();
}

void MineTicketViewController::viewDidAppear(bool animated) {
  TLSubViewController::viewDidAppear(animated);
  // The load started with the view is not sent twice.
  if (ticketsDAO_->loadingData()) return;
  if (ticketsDAO_->coupons().empty() || needRefresh_) tableView_->pullingDowntoRefresh();
}

void MineTicketViewController::rightBarClick() {
  payments::pushCouponExplanation(*this);
}

int MineTicketViewController::numberOfSectionsInTableView(UITableView&) {
  return ticketsDAO_ ? static_cast<int>(ticketsDAO_->coupons().size()) : 0;
}

int MineTicketViewController::numberOfRowsInSection(UITableView&, int) {
  return 1;
}

std::shared_ptr<UITableViewCell> MineTicketViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = MineTicketCell::rowForSection<MineTicketCell>(table, path.section());
  const auto section = static_cast<std::size_t>(path.section());
  if (path.section() >= 0 && section < ticketsDAO_->coupons().size()) {
    cell->setModel(ticketsDAO_->coupons()[section]);
    cell->setAccessibilityIdentifier("coupons.row." + std::to_string(section));
  }
  return cell;
}

std::optional<CGFloat> MineTicketViewController::heightForRowAtIndexPath(TLTableView&,
                                                                         const NSIndexPath&) {
  return MineTicketCell::rowHeight();
}

std::optional<CGFloat> MineTicketViewController::heightForHeaderInSection(TLTableView&, int) {
  return MineTicketCell::kSectionGap;
}

std::shared_ptr<UIView> MineTicketViewController::viewForHeaderInSection(TLTableView&, int) {
  return MineTicketCell::sectionGapView();
}

bool MineTicketViewController::tableViewRefresh(TLTableView&) {
  loadData();
  return true;
}

bool MineTicketViewController::tableViewFetchMoreData(TLTableView&) {
  ticketsDAO_->fetchMoreCoupons();
  return true;
}

void MineTicketViewController::removeNoDataUI() {
  tableView_->setHidden(false);
  if (noDataImage_) noDataImage_->removeFromSuperview();
  if (noDataLabel_) noDataLabel_->removeFromSuperview();
}

void MineTicketViewController::setupNoDataUI() {
  tableView_->setHidden(true);
  payments::showNoCoupons(*view(), noDataImage_, noDataLabel_);
}

void MineTicketViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != ticketsDAO_.get()) return;
  removeNoDataUI();
  tableView_->didFinishLoadData();
  tableView_->reloadData();
  tableView_->setHasMore(ticketsDAO_->hasMore());
  tableView_->showPromptView(ticketsDAO_->coupons().empty(), TLPromptTypeNoData);
}

void MineTicketViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao != ticketsDAO_.get()) return;
  tableView_->didFinishLoadData();
  tableView_->reloadData();
  tableView_->setHasMore(ticketsDAO_->hasMore());
  // A later page that fails, is declined or is empty keeps the coupons shown.
  if (flag(userInfo, "Declined") || !ticketsDAO_->coupons().empty()) return;
  setupNoDataUI();
}
