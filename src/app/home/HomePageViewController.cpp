/*
 * Runs the home page: the user's entries are read into dataArr_, which backs the grid's cells,
 * taps and drags alike and is written back when a drag ends. viewDidLoad must build the views
 * first, because later steps use collectionView_ unchecked; viewWillAppear then reloads the
 * entries and asks for banners. Requests are created on first use and report to didFinishDAO,
 * which tells them apart by address. A tap is looked up by entry name in tapTable(), and the row
 * found opens its screen at once or after a login.
 */
#include "app/home/HomePageViewController.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "account/TLHomePageItemModel.h"
#include "account/UserManager.h"
#include "account/UserManagerHomeItems.h"
#include "app/home/AdvicePvDAO.h"
#include "app/home/HomePageDAO.h"
#include "app/home/HomeTopStrips.h"
#include "app/home/NewClientVersionDAO.h"
#include "app/home/NewMsgManager.h"
#include "base/TLAppDelegate.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLTabBarControllerManager.h"
#include "base/screens/TLPostListScreen.h"
#include "base/screens/TLWebPageScreen.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageViewTLWebCache.h"

namespace {

// An entry without an id compares unequal here and so counts as an ordinary, movable entry.
bool isAddMore(const TLHomePageItemModel& item) {
  return item.itemId() == std::optional<std::string>(kAddMoreItemId);
}

// Absent text becomes empty, so callers can compare names and fill labels without a check of their
// own.
std::string textOr(const std::optional<std::string>& text) {
  return text.value_or(std::string());
}

}  // namespace

// --- HomePageItemCell ---

HomePageItemCell::HomePageItemCell(Key key, const CGRect& frame)
    : UICollectionViewCell(key, frame) {
  iconView_ = UIView::make<UIImageView>();
  titleLabel_ = UIView::make<UILabel>();
  titleLabel_->setFont(UIFont::systemFontOfSize(14));
  titleLabel_->setTextColor(colorWithHex("#535353"));
  titleLabel_->setTextAlignment(NSTextAlignment::Center);
  titleLabel_->setBackgroundColor(UIColor::clearColor());
  newMsgView_ = UIView::make<UIImageView>();
  newMsgView_->setHidden(true);
  contentView()->addSubview(iconView_);
  contentView()->addSubview(titleLabel_);
  // Added last so that the badge lies over the icon: in an 80-point cell the icon ends at x 76,
  // while the tag badge already starts at 60.
  contentView()->addSubview(newMsgView_);
}

HomePageItemCell::~HomePageItemCell() = default;

void HomePageItemCell::layoutSubviews() {
  UICollectionViewCell::layoutSubviews();
  iconView_->setFrame(CGRectMake((bounds().width() - 60) / 2, 0, 66, 66));
  const CGRect icon = iconView_->frame();
  // Placed from the icon's frame, so the icon must be laid out first. The title then runs from y
  // 76 to 96, inside the 105-point cell.
  titleLabel_->setFrame(CGRectMake(icon.minX(), icon.maxY() + 10, icon.width(), 20));
}

void HomePageItemCell::setModel(const std::shared_ptr<TLHomePageItemModel>& model) {
  if (!model) return;
  model_ = model;
  // A reused cell still holds the previous entry's picture, which must not stay beside the new
  // name.
  iconView_->setImage(nullptr);
  auto placeholder = UIImage::imageNamed(textOr(model->placeHolder()));
  // An empty address counts as absent; the placeholder is then the entry's lasting picture rather
  // than a stopgap during loading.
  if (model->itemImgUrl() && !model->itemImgUrl()->empty()) {
    setImageWithURL(*iconView_, *model->itemImgUrl(), placeholder);
  } else {
    iconView_->setImage(placeholder);
  }
  titleLabel_->setText(textOr(model->itemName()));
  setNeedsDisplay();
}

// Picture and frame change together, because a reused cell may go from the 26 by 14 tag to the 16
// by 16 dot and the two start at different places.
void HomePageItemCell::setShowNewIcon(bool shown, int style) {
  if (style == kTagStyle) {
    newMsgView_->setImage(UIImage::imageNamed(kTagBadgeImage));
    newMsgView_->setFrame(CGRectMake(60, 0, 26, 14));
  } else if (style == kDotStyle) {
    newMsgView_->setImage(UIImage::imageNamed(kDotBadgeImage));
    newMsgView_->setFrame(CGRectMake(68, 0, 16, 16));
  }
  applyShown(shown);
}

// The frame stays as the last styled call left it. The grid uses this form only to hide the badge.
void HomePageItemCell::setShowNewIcon(bool shown) {
  newMsgView_->setImage(UIImage::imageNamed(kDotBadgeImage));
  applyShown(shown);
}

// Both forms of setShowNewIcon end here, which keeps showNewIcon_ and the badge's real visibility
// in step.
void HomePageItemCell::applyShown(bool shown) {
  showNewIcon_ = shown;
  newMsgView_->setHidden(!shown);
  setNeedsDisplay();
}

// --- HomePageViewController ---

struct HomePageViewController::Opener {
  // Entry names that lead to this row, compared whole; a row may serve several.
  std::vector<std::string_view> names;
  // The counter copied into the stored counters before opening; none for none.
  const char* flag;
  // The name handed to the screen factory, also used in the log when the screen cannot be opened.
  const char* screen;
  // Run on the new screen just before it is pushed; empty when the row needs no set-up.
  std::function<void(UIViewController&)> prepare;
};

// The table is built on the first call and is constant from then on, so a row's index stays valid.
// A tap put off until after a login relies on that, since it keeps only the index.
const std::vector<HomePageViewController::Opener>& HomePageViewController::tapTable() {
  static const auto postList = [](const char* title, int type) {
    // The title is captured as a bare pointer, which must outlive the table; the rows below pass
    // string literals.
    return [title, type](UIViewController& screen) {
      // A screen of another type is left without this set-up but is still pushed by open().
      if (auto* list = dynamic_cast<TLPostListScreen*>(&screen)) {
        list->setCusTitle(title);
        list->setShowRightBtn(true);
        list->setPostType(type);
      }
    };
  };
  // Names sharing a row share its title too: an entry named "就业指导" opens the list titled "就业兼职",
  // with post type 2.
  static const std::vector<Opener> table = {
      {{"洗浴"}, nullptr, talvenor::screen::kOneCardViewController, nullptr},
      {{"公告"}, kNoticeFlagKey, talvenor::screen::kNoticeViewController, nullptr},
      {{"宿舍报修"}, nullptr, talvenor::screen::kFaultPairViewController, nullptr},
      {{"快递"}, nullptr, talvenor::screen::kDeliveryViewController, nullptr},
      {{"空教室"}, nullptr, talvenor::screen::kRoomViewController, nullptr},
      {{"校园地图"}, nullptr, talvenor::screen::kMapViewController, nullptr},
      {{"校园班车"}, nullptr, talvenor::screen::kBusViewController, nullptr},
      {{"就业兼职", "就业指导"},
       kPostFlag2Key,
       talvenor::screen::kEmploymentOtherViewController,
       postList("就业兼职", 2)},
      {{"侃吧", "跳蚤"},
       kPostFlag1Key,
       talvenor::screen::kEmploymentViewController,
       postList("侃吧", 1)},
      {{"课程表", "课程"}, nullptr, talvenor::screen::kScheduleViewController, nullptr},
      {{"rez"}, kDAvozeZovFlagKey, talvenor::screen::kFruitListViewController, nullptr},
      {{"校园食堂"}, nullptr, talvenor::screen::kDishesListViewController, nullptr},
  };
  return table;
}

HomePageViewController::HomePageViewController() = default;
HomePageViewController::~HomePageViewController() = default;

void HomePageViewController::viewDidLoad() {
  TLViewController::viewDidLoad();
  setupUI();
  loadClinetVersion();
  // Observers come last, since a new-message notification reloads the grid without checking that
  // it exists.
  initNotify();
}

void HomePageViewController::setupUI() {
  if (navBar_) navBar_->setLeftView(nullptr);
  const CGRect screen = UIScreen::mainScreen()->bounds();
  // With a height of 568 the grid is 492 points high and spans y 25 to 517, which leaves 51 below
  // it.
  const CGFloat w = screen.width(), h = screen.height();

  auto layout = std::make_shared<ReorderableCollectionViewFlowLayout>();
  layout->setHeaderReferenceSize(CGSizeMake(w, kHeaderHeight));
  // The grid ends at the top of the 51-point tab bar.
  collectionView_ = UIView::make<UICollectionView>(CGRectMake(0, 25, w, h - 76), layout);
  collectionView_->setBackgroundColor(UIColor::clearColor());
  collectionView_->setContentInset(UIEdgeInsetsZero);
  // Lets the grid be pulled down even when a few entries do not fill it; otherwise the refresh
  // gesture would depend on the number of entries.
  collectionView_->setAlwaysBounceVertical(true);
  collectionView_->setDataSource(weakSelf<HomePageViewController>());
  collectionView_->setDelegate(weakSelf<HomePageViewController>());
  // Cell and header must be registered before the first layout, under the same identifiers the
  // data source methods dequeue with.
  collectionView_->registerClass<HomePageItemCell>(kCellIdentifier);
  collectionView_->registerClass(UICollectionView::SupplementaryFactory(
                                     [](const CGRect& frame) { return TLAdView::create(frame); }),
                                 UICollectionElementKindSectionHeader, kHeaderIdentifier);

  // Needs the finished grid, to which it attaches. Only the top edge is enabled, matching
  // didEngageRefreshDirection, which answers to no other direction.
  refreshControl_ = RefreshControl::create(collectionView_, weakSelf<HomePageViewController>());
  refreshControl_->setTopEnabled(true);
  refreshControl_->setBottomEnabled(false);

  if (auto app = TLAppDelegate::shared()) app->setImageYesOrNo(true);

  // The strips go in before the grid and so lie beneath it; the grid's clear background keeps them
  // visible where the two overlap.
  talvenor::addHomeTopStrips(*view(), w);
  view()->addSubview(collectionView_);
}

void HomePageViewController::initNotify() {
  auto& center = NSNotificationCenter::defaultCenter();
  std::weak_ptr<HomePageViewController> weak = weakSelf<HomePageViewController>();
  center.addObserver(weak, UIApplicationDidBecomeActiveNotification,
                     platform::weakBind(this, &HomePageViewController::becomeActive));
  // The handler wants the reply itself, not the notification, so a lambda takes the user info out
  // first.
  center.addObserver(
      weak, kPost1NewMsgNotification,
      platform::weakBind(weak, [](HomePageViewController& self, const NSNotification& note) {
        self.updatePost1NewMsgStateNotifi(note.userInfo());
      }));
  center.addObserver(
      weak, kPost2NewMsgNotification,
      platform::weakBind(this, &HomePageViewController::updatePost2NewMsgStateNotifi));
  center.addObserver(
      weak, kNoticeNewMsgNotification,
      platform::weakBind(this, &HomePageViewController::updateNoticeNewMsgStateNotifi));
}

void HomePageViewController::viewWillAppear(bool animated) {
  TLViewController::viewWillAppear(animated);
  // The entries are read again at each appearance, so changes made elsewhere, or another user,
  // show on return. This goes before the banner request because its layout pass brings in the
  // header that the reply will fill.
  loadInitData();
  getBannerList();
  // The new-message state is asked for only when the check finds a user.
  if (UserManager::sharedUserManager()->checkUserLoginWithNilNotification()) {
    NewMsgManager::sharedNewMsgManager()->updateNewMsgState();
  }
}

void HomePageViewController::loadInitData() {
  // The array must be replaced before reloadData, as the grid takes its count and its cells from
  // it.
  dataArr_ = readHomePageItemList(*UserManager::sharedUserManager());
  collectionView_->reloadData();
  // Dequeue the banner header now, so a fast banner reply finds it.
  collectionView_->layoutIfNeeded();
}

void HomePageViewController::getBannerList() {
  // One request object serves all calls: didFinishDAO recognises a reply by this object's address,
  // and the banners received so far live in it.
  if (!homepageDAO_) {
    homepageDAO_ = std::make_shared<HomePageDAO>();
    homepageDAO_->setDelegate(weakSelf<HomePageViewController>());
  }
  homepageDAO_->getBannerList();
}

// The pull-down's entry point. The gesture ends in endRefreshing, whether the request succeeds or
// fails.
void HomePageViewController::refreshadView() {
  getBannerList();
}

void HomePageViewController::loadClinetVersion() {
  if (!clientVersionDao_) {
    clientVersionDao_ = std::make_shared<NewClientVersionDAO>();
    clientVersionDao_->setDelegate(weakSelf<HomePageViewController>());
  }
  clientVersionDao_->getNewClientList();
}

void HomePageViewController::becomeActive() {
  loadClinetVersion();
}

// The request reports to this screen, but neither callback compares against adviceDao_, so its
// outcome changes nothing here and the banner's page does not wait for it.
void HomePageViewController::loadAdvicePv(const std::shared_ptr<TLAdModel>& banner) {
  if (!adviceDao_) {
    adviceDao_ = std::make_shared<AdvicePvDAO>();
    adviceDao_->setDelegate(weakSelf<HomePageViewController>());
  }
  adviceDao_->sendAdvicePvIndex(banner);
}

void HomePageViewController::updateProjectVersion() {
  // Reached only from a finished version request, so clientVersionDao_ exists here.
  const long long rule = clientVersionDao_->versionNum();
  // Rule 2 offers the update with a cancel button, rule 1 demands it, and another value shows no
  // alert.
  if (rule != 1 && rule != 2) return;
  const std::string message =
      std::string(kUpdateAlertMessagePrefix) + textOr(clientVersionDao_->description());
  std::weak_ptr<UIAlertViewDelegate> delegate = weakSelf<HomePageViewController>();
  std::shared_ptr<UIAlertView> alert;
  if (rule == 2) {
    alert = UIView::make<UIAlertView>(kUpdateAlertTitle, message, delegate, kUpdateAlertCancel,
                                      std::vector<std::string>{kUpdateAlertConfirm});
    alert->setTag(kOptionalUpdateAlertTag);
  } else {
    alert = UIView::make<UIAlertView>(kUpdateAlertTitle, message, delegate, std::string(),
                                      std::vector<std::string>{kUpdateAlertConfirm});
    // The tag is what makes index 0 mean "confirm" in clickedButtonAtIndex; without it the only
    // choice of the forced alert would be taken for a cancel.
    alert->setTag(kForcedUpdateAlertTag);
  }
  alert->show();
}

void HomePageViewController::clickedButtonAtIndex(UIAlertView& alert, int buttonIndex) {
  // In the optional alert cancel is 0 and confirm is 1, so tag 10002 with index 0 does nothing. In
  // the forced alert, tag 10001, index 0 opens the store page.
  if (buttonIndex == 1 || (buttonIndex == 0 && alert.tag() == kForcedUpdateAlertTag)) {
    openStorePage();
  }
}

void HomePageViewController::openStorePage() {
  const std::string url = platform::Settings::shared().storePageURL();
  // The application opens web addresses only.
  if (!UIApplication::sharedApplication()->openURL(url)) {
    platform::log("store page not opened: not a web address");
  }
}

void HomePageViewController::updatePost1NewMsgStateNotifi(const nlohmann::json& reply) {
  // Kept for a later tap, which copies a counter out of it. A null reply drops the previous one,
  // so that old counters are not stored.
  newMesDic_ = reply.is_null() ? nullptr : std::make_shared<const nlohmann::json>(reply);
  // The badges are read from NewMsgManager while cells are being filled, not from newMesDic_, so
  // only a reload makes them change.
  collectionView_->reloadData();
}

// --- requests ---

void HomePageViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao == homepageDAO_.get()) {
    endRefreshing();
    // Without a header yet nothing is lost: viewForSupplementaryElementOfKind hands over the
    // banners when it first meets one.
    if (adView_) adView_->setData(homepageDAO_->dataArr());
  } else if (&dao == clientVersionDao_.get()) {
    updateProjectVersion();
  }
}

// Other failures pass silently: a failed version check shows no alert and is tried again at the
// next activation.
void HomePageViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // A failed banner request must not leave the grid hanging in its pull-down.
  if (&dao == homepageDAO_.get()) endRefreshing();
}

void HomePageViewController::didEngageRefreshDirection(RefreshControl&, int direction) {
  if (direction == RefreshDirectionTop) refreshadView();
}

void HomePageViewController::endRefreshing() {
  // Banners are also requested at each appearance, with no pull-down under way, so there may be
  // nothing to finish.
  if (refreshControl_ && refreshControl_->refreshingDirection() == RefreshingDirectionTop) {
    refreshControl_->finishRefreshingDirection(RefreshDirectionTop);
  }
}

// --- the grid ---

int HomePageViewController::numberOfItemsInSection(UICollectionView&, int) {
  return static_cast<int>(dataArr_.size());
}

std::shared_ptr<UICollectionViewCell> HomePageViewController::cellForItemAtIndexPath(
    UICollectionView& view, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<HomePageItemCell>(
      view.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, path));
  // An index outside dataArr_ gives back the dequeued cell as it is, without touching the array.
  if (!cell || path.item() < 0 || path.item() >= static_cast<int>(dataArr_.size())) return cell;
  const auto& item = dataArr_[static_cast<std::size_t>(path.item())];
  cell->setModel(item);
  const auto manager = NewMsgManager::sharedNewMsgManager();
  // Badges are chosen by the entry's name, the same key the tap table uses, so a renamed entry
  // loses its badge as well as its opener.
  const std::string name = textOr(item->itemName());
  if (name == "侃吧") {
    cell->setShowNewIcon(manager->post1NewMsgState(), HomePageItemCell::kDotStyle);
  } else if (name == "就业兼职" || name == "就业指导") {
    cell->setShowNewIcon(manager->post2NewMsgState(), HomePageItemCell::kDotStyle);
  } else if (name == "公告") {
    cell->setShowNewIcon(manager->noticeNewMsgState(), HomePageItemCell::kDotStyle);
  } else if (name == "rez") {
    cell->setShowNewIcon(manager->dAvozezovMsgState(), HomePageItemCell::kTagStyle);
  } else {
    // Reuse makes this branch necessary: a cell that last showed "公告" with a dot would otherwise
    // carry the dot over to an entry that has no badge.
    cell->setShowNewIcon(false);
  }
  return cell;
}

std::shared_ptr<UICollectionReusableView> HomePageViewController::viewForSupplementaryElementOfKind(
    UICollectionView& view, const std::string& kind, const NSIndexPath& path) {
  // Only the section header is registered, so another kind must not reach the dequeue below.
  if (kind != UICollectionElementKindSectionHeader) return nullptr;
  auto header = std::dynamic_pointer_cast<TLAdView>(
      view.dequeueReusableSupplementaryViewOfKind(kind, kHeaderIdentifier, path));
  if (!header) return nullptr;
  // The same header usually comes back and already has its banners; filling it only when it is new
  // avoids resetting the carousel at every layout.
  if (header != adView_) {
    adView_ = header;
    // A new header shows the banners already received.
    if (homepageDAO_ && homepageDAO_->dataArr()) adView_->setData(homepageDAO_->dataArr());
  }
  adView_->setAdviewDelegate(weakSelf<HomePageViewController>());
  return adView_;
}

std::optional<CGSize> HomePageViewController::sizeForItemAtIndexPath(UICollectionView&,
                                                                     UICollectionViewLayout&,
                                                                     const NSIndexPath&) {
  return CGSizeMake(80, 105);
}

std::optional<UIEdgeInsets> HomePageViewController::insetForSectionAtIndex(UICollectionView&,
                                                                           UICollectionViewLayout&,
                                                                           int) {
  // On a 320-point screen the side insets leave 274 points, room for three 80-point cells (240)
  // but not for four.
  return UIEdgeInsetsMake(15, 23, 22, 23);
}

bool HomePageViewController::shouldSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) {
  return true;
}

void HomePageViewController::didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& path) {
  if (path.item() < 0 || path.item() >= static_cast<int>(dataArr_.size())) return;
  const auto item = dataArr_[static_cast<std::size_t>(path.item())];
  // Handled before the table and the login check: this entry has no row there, and changing tabs
  // needs no user.
  if (isAddMore(*item)) {
    NSNotificationCenter::defaultCenter().postNotificationName(
        kTLSelectTabNotification, nullptr,
        nlohmann::json{{kSelectTabIndexKey, kDiscoveryTabIndex}});
    return;
  }
  const std::string name = textOr(item->itemName());
  const auto& table = tapTable();
  const auto row = std::find_if(table.begin(), table.end(), [&](const Opener& opener) {
    return std::find(opener.names.begin(), opener.names.end(), name) != opener.names.end();
  });
  // A name found in no row ends the tap here, before a counter is stored or a login is asked for.
  if (row == table.end()) return;
  // This precedes the login check, so the counter is stored even if the user then gives up the
  // login.
  if (row->flag) {
    NewMsgManager::saveCounterFromReply(newMesDic_ ? *newMesDic_ : nlohmann::json(), row->flag);
  }
  auto manager = UserManager::sharedUserManager();
  if (manager->checkUserLogin()) {
    open(*row);
    return;
  }
  // The login screen is on its way; the undo manager holds the screen weakly
  // and skips the opener when the screen has gone.
  const auto index = static_cast<std::size_t>(row - table.begin());
  manager->undoManager()->registerUndo(
      weakSelf(),
      [index](NSObject& target, const nlohmann::json&) {
        // The undo manager hands its target back as a plain NSObject, hence the cast. Only the
        // opening is put off; the counter was already dealt with at the tap.
        if (auto* self = dynamic_cast<HomePageViewController*>(&target)) {
          self->open(tapTable()[index]);
        }
      },
      nullptr);
}

void HomePageViewController::open(const Opener& opener) {
  auto screen = talvenor::makeScreen(opener.screen);
  auto navigation = navigationController();
  // Both are checked before prepare runs, so set-up never meets a missing screen and a failed tap
  // leaves the page as it was.
  if (!screen || !navigation) {
    platform::log(std::string("cannot open ") + opener.screen);
    return;
  }
  // Must precede the push, which can load the screen's view: the list's title, button and post
  // type have to be in place by then.
  if (opener.prepare) opener.prepare(*screen);
  navigation->pushViewController(screen, true);
}

// --- dragging ---

bool HomePageViewController::canMoveItemAtIndexPath(UICollectionView&, const NSIndexPath& path) {
  if (path.item() < 0 || path.item() >= static_cast<int>(dataArr_.size())) return false;
  // The "添加更多" entry cannot be picked up; canMoveToIndexPath covers the other half by refusing its
  // place as a target.
  return !isAddMore(*dataArr_[static_cast<std::size_t>(path.item())]);
}

bool HomePageViewController::canMoveToIndexPath(UICollectionView&, const NSIndexPath&,
                                                const NSIndexPath& to) {
  if (to.item() < 0 || to.item() >= static_cast<int>(dataArr_.size())) return false;
  // With entries A, B and "添加更多" at 0, 1 and 2, a drop on 2 is refused, so A can go no further
  // than 1 and the last place stays taken.
  return !isAddMore(*dataArr_[static_cast<std::size_t>(to.item())]);
}

void HomePageViewController::willMoveToIndexPath(UICollectionView&, const NSIndexPath& from,
                                                 const NSIndexPath& to) {
  const auto n = static_cast<int>(dataArr_.size());
  if (from.item() < 0 || from.item() >= n || to.item() < 0 || to.item() >= n) return;
  // The target index counts after the removal. Moving 0 to 2 in A B C D first leaves B C D, then
  // gives B C A D. As the target is at most n - 1, the size after the removal, the insertion point
  // is at worst the end.
  auto item = dataArr_[static_cast<std::size_t>(from.item())];
  dataArr_.erase(dataArr_.begin() + from.item());
  dataArr_.insert(dataArr_.begin() + to.item(), std::move(item));
}

void HomePageViewController::didEndDraggingItemAtIndexPath(UICollectionView&,
                                                           UICollectionViewLayout&,
                                                           const NSIndexPath&) {
  // Saved once per drag, not at each step. Without it the next viewWillAppear would read the
  // stored order and undo the move.
  saveHomePageItemList(*UserManager::sharedUserManager(), dataArr_);
}

// --- banners ---

void HomePageViewController::didSelectActivity(TLAdView&,
                                               const std::shared_ptr<TLAdModel>& banner) {
  if (!banner) return;
  // Sent before the page is built, so the tap is reported even when no screen can be opened.
  loadAdvicePv(banner);
  auto screen = talvenor::makeScreen(talvenor::screen::kTLWebViewController);
  auto navigation = navigationController();
  if (!screen || !navigation) return;
  // The page gets its address, text and title before the push, for the same reason as in open().
  if (auto* page = dynamic_cast<TLWebPageScreen*>(screen.get())) {
    // Only a web address is a page to open; the page shows the banner's text otherwise.
    const auto detail = NSURL::URLWithString(textOr(banner->detailUrl()));
    page->setWebUrl(detail && detail->isWebAddress() ? detail->absoluteString() : std::string());
    page->setHtmlString(textOr(banner->content()));
    page->setHtmlStringTilte(textOr(banner->title()));
  }
  navigation->pushViewController(screen, true);
}
