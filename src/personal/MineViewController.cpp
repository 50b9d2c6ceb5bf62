/*
 * Drives a two-section list page whose header, balance and posts mark follow the user manager's
 * current user. viewDidLoad builds the views; viewWillAppear then loads the balance, matches the
 * page to the user and asks for a new comment count. User changes are settled in followLoginState,
 * which compares the current name with shownUser_ and drops the former user's data before the
 * header is swapped. Actions that need a user go through withUser, which runs them at once or
 * registers them with the user manager's undo manager. Both requests answer in didFinishDAO and
 * didFailDAO, where they are told apart by address.
 */
#include "personal/MineViewController.h"

#include <string>

#include "account/LoginViewController.h"
#include "account/UserInfoDAO.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "app/home/NewMsgManager.h"
#include "app/home/UpdateManager.h"
#include "base/TLAppDelegate.h"
#include "base/TLBrand.h"
#include "base/TLMoneyText.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/screens/TLPostListScreen.h"
#include "base/screens/TLWebPageScreen.h"
#include "net/TLUtil.h"
#include "payments/WalletBalanceDao.h"
#include "personal/FeedBackViewController.h"
#include "personal/UserInfoViewController.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/services/PushClient.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "security/SecurityForm.h"
#include "ui/TLPhotoAttach.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr int kWalletRows = 2;
// Besides being the row count, this sizes kRowTitles and picks the row with the bottom picture.
// Rows 5 to 7 are also written as plain numbers in cellForRowAtIndexPath and
// didSelectRowAtIndexPath, so adding or moving a row means changing those too.
constexpr int kRows = 8;
// Must stay the place of showPosts in the action table and of its title in kRowTitles; the reloads
// of the mark use it with section 1.
constexpr int kPostsRow = 1;
// Rows 0 to 4 need a user; the rest open for anybody.
constexpr int kLastUserRow = 4;
// The order is shared with didSelectRowAtIndexPath, which picks the action by the same row number.
// A title short of kRows would compile but leave a null pointer, which must not be turned into a
// std::string.
constexpr const char* kRowTitles[kRows] = {"我的订单",
                                           "我的发帖",
                                           "个人信息",
                                           "账户安全",
                                           "意见反馈",
                                           "使用帮助",
                                           MineViewController::kVersionTitle,
                                           "关于我们"};

// With 8 rows, row 0 gets "top", row 7 "bottom" and rows 1 to 6 "middle".
const char* bgTypeOfRow(int row) {
  if (row == 0) return "top";
  if (row == kRows - 1) return "bottom";
  return "middle";
}

// A comment count as an integer: a number as is, a text by its leading
// integer, anything else 0.
long long countValue(const nlohmann::json& count) {
  // counterValue reads a field of an object, so the bare count is wrapped under a throwaway key.
  // The stored and the new count both pass through here, so a stored text "12" equals a new number
  // 12.
  return NewMsgManager::counterValue(nlohmann::json{{"n", count}}, "n");
}

}  // namespace

// The observer is named by its raw address because weak references to the page have already
// expired when its destructor runs.
MineViewController::~MineViewController() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void MineViewController::viewDidLoad() {
  TLViewController::viewDidLoad();
  // Has to come first: it creates the list that the next line reloads and the headers that
  // followLoginState needs.
  setupUI();
  tableView_->reloadData();
  auto& center = NSNotificationCenter::defaultCenter();
  // This handler only zeroes the amount; the header and the posts mark change through
  // followLoginState.
  center.addObserver(weakSelf(), std::string(kUserLoginOutNotification),
                     platform::weakBind(this, &MineViewController::sendOutLoginNotifi));
  // From the start rather than from the first appearance: a user may go
  // while the page is covered, before it was ever on screen.
  center.addObserver(weakSelf(), std::string(kUserInfoClearedNotification),
                     platform::weakBind(this, &MineViewController::followLoginState));
}

void MineViewController::setupUI() {
  // Empty means that no balance has come yet, unlike kZeroMoney, which clearMoney sets once nobody
  // is logged in or the user changed.
  moneyNumber_.clear();
  const auto [w, h] = UIScreen::mainScreen()->bounds().size;
  auto yellow = UIView::make<UIView>(CGRectMake(0, 0, w, 30));
  yellow->setBackgroundColor(talvenor::brandYellow());
  view()->addSubview(yellow);
  auto band = UIView::make<UIView>(CGRectMake(0, 30, w, 50));
  band->setBackgroundColor(colorWithHex("#f3f5f7"));
  view()->addSubview(band);
  // The page covers the base strip with its own yellow one and has no back.
  if (realTopView_) realTopView_->removeFromSuperview();
  // The base class's strip is taken out of the page before the member is overwritten; afterwards
  // nothing here could reach it to remove it.
  realTopView_ = UIView::make<UIView>(CGRectMake(0, 0, w, 30));
  realTopView_->setBackgroundColor(talvenor::brandYellow());
  view()->addSubview(realTopView_);
  if (navBar_) navBar_->setLeftView(nullptr);

  // The list ends at the top of the 51-point tab bar.
  tableView_ = TLTableView::create(CGRectMake(0, 25, w, h - 76));
  tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::SingleLine);
  // Growing both ways keeps the 25 points above the list and the 51 below it when the page's size
  // changes. At a height of 667 the list is 591 high and ends at 616.
  tableView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                  UIViewAutoresizing::FlexibleHeight);
  tableView_->setOpaque(false);
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setCanRefreshable(false);
  tableView_->setScrollEnabled(true);
  // The page owns the list, so the list gets weak references back; strong ones would form a cycle
  // and neither would be freed.
  tableView_->setDataSource(weakSelf<MineViewController>());
  tableView_->setActionDelegate(weakSelf<MineViewController>());
  tableView_->setBackgroundColor(colorWithHex("#f6f6f6"));
  auto footer = UIView::make<UIView>(CGRectMake(0, 0, w, 40));
  footer->setBackgroundColor(colorWithHex("#f6f6f6"));
  tableView_->setTableFooterView(footer);
  view()->addSubview(tableView_);
  view()->setBackgroundColor(colorWithHex("#f6f6f6"));

  // Both headers are made once and kept, and updateLoginState puts one of them on the list. At a
  // width of 375 they are about 210 and 225 points high.
  unLoginView_ = UIView::make<UserUnLoginView>(CGRectMake(0, 0, w, 0.5593 * w));
  loginView_ = UIView::make<UserLoginView>(CGRectMake(0, 0, w, 0.6 * w));
  loginView_->setDelegate(weakSelf<MineViewController>());
}

void MineViewController::viewWillAppear(bool animated) {
  TLViewController::viewWillAppear(animated);
  auto manager = UserManager::sharedUserManager();
  if (manager->checkUserLoginWithNilNotification()) {
    loadBallanceData();
  } else {
    // Nobody is logged in, so no balance request starts and the list is told that loading is over.
    // The balance load is registered to run after the login instead.
    tableView_->didFinishLoadData();
    // The page is the weak target and the lambda captures nothing, so a waiting entry does not
    // keep the page alive; the cast finds the page again when the entry runs.
    manager->undoManager()->registerUndo(
        weakSelf(),
        [](NSObject& target, const nlohmann::json&) {
          if (auto* self = dynamic_cast<MineViewController*>(&target)) self->loadBallanceData();
        },
        nullptr);
  }
  // Needed on each appearance: the login notifications are observed only from the first one on, so
  // a login made before it is noticed here.
  followLoginState();
  // Comes before the comment count is requested, so that the observer for the answer is already in
  // place.
  observeOnce();
  NewMsgManager::sharedNewMsgManager()->updateLeastPostCommentsNumber();
}

void MineViewController::observeOnce() {
  // viewWillAppear calls this each time the page appears; without the flag the same handlers would
  // be registered again.
  if (observing_) return;
  observing_ = true;
  auto& center = NSNotificationCenter::defaultCenter();
  const auto weak = weakSelf<MineViewController>();
  center.addObserver(weak, std::string(kUserLoginNotification),
                     platform::weakBind(this, &MineViewController::userLoginNotifi));
  center.addObserver(weak, std::string(kUserLoginSuccessNotification),
                     platform::weakBind(this, &MineViewController::followLoginState));
  center.addObserver(weak, std::string(kUserLoginFailedNotification),
                     platform::weakBind(weak, [](MineViewController& self, const NSNotification&) {
                       // A failure still matches the page to whoever is the current user now, and
                       // only then shows the message. The failed logout below does the same.
                       self.followLoginState();
                       ::showLoadedFailedView(self, std::string(kLoginFailedText));
                     }));
  center.addObserver(weak, std::string(kUserLogoutSuccessNotification),
                     platform::weakBind(this, &MineViewController::followLoginState));
  center.addObserver(weak, std::string(kUserLogoutFailedNotification),
                     platform::weakBind(weak, [](MineViewController& self, const NSNotification&) {
                       self.followLoginState();
                       ::showLoadedFailedView(self, std::string(kLogoutFailedText));
                     }));
  center.addObserver(
      weak, kPostCommentsUpdateNotification,
      platform::weakBind(weak, [](MineViewController& self, const NSNotification& note) {
        // The notification's userInfo is the count itself, not an object around it.
        self.cpareNumOfComments(note.userInfo());
      }));
}

// Only swaps and fills the header. The former user's balance and mark stay, so a change of user
// has to go through followLoginState, which clears them first.
void MineViewController::updateLoginState() {
  if (auto user = UserManager::sharedUserManager()->currentLoginUser()) {
    tableView_->setTableHeaderView(loginView_);
    loginView_->setModel(user);
  } else {
    tableView_->setTableHeaderView(unLoginView_);
  }
}

void MineViewController::clearMoney() {
  moneyNumber_ = kZeroMoney;
  // The cell on screen now, without reloading the list: logged out, every
  // configuration of the wallet row asks for the login screen.
  if (!index_) return;
  // index_ is set only when the wallet row was configured for a logged-in user; until then a
  // wallet cell can only read zero. A row that is off screen gives no cell here and takes its text
  // at its next configuration.
  if (auto cell =
          std::dynamic_pointer_cast<MyWalletViewCell>(tableView_->cellForRowAtIndexPath(*index_))) {
    cell->remainingnumberLabel()->setText("￥0.00");
  }
}

std::optional<std::string> MineViewController::currentUserName() {
  auto user = UserManager::sharedUserManager()->currentLoginUser();
  if (!user) return std::nullopt;
  // A user without a name gives an empty text, which still differs from none, so such a user does
  // not count as logged out.
  return user->userName().value_or("");
}

// Compares the user shown until now with the current one. From none to "a" nothing is dropped and
// the list stays put; from "a" to "b" or to none the old data goes and the list returns to its
// top; from none to none the amount is just zeroed again.
void MineViewController::followLoginState() {
  const auto user = currentUserName();
  const bool userLeft = shownUser_ && user != shownUser_;
  if (!user || (shownUser_ && *shownUser_ != *user)) forgetShownUser();
  // Stored only after both comparisons, which need the former name.
  shownUser_ = user;
  updateLoginState();
  // A logout is mostly made from a row far down the page ("账户安全"): back
  // on the page, the next user starts at its top, where "点此登录" is.
  if (userLeft) tableView_->setContentOffset(tableView_->minimumContentOffset());
}

void MineViewController::forgetShownUser() {
  clearMoney();
  // Becomes a JSON null, so showPosts cannot store the former user's count as seen for the next
  // user.
  newPostCommentsNumber_ = nullptr;
  if (!hasNewMessage_) return;
  hasNewMessage_ = false;
  // Just this row is reloaded. A full reload would configure the wallet row too, and logged out
  // that asks for the login screen.
  tableView_->reloadRowsAtIndexPaths({NSIndexPath(1, kPostsRow)}, UITableViewRowAnimation::None);
}

// Leaves shownUser_ alone, so the next followLoginState still sees that the user left, drops the
// mark and scrolls to the top.
void MineViewController::sendOutLoginNotifi() {
  clearMoney();
}

void MineViewController::userLoginNotifi() {
  // The login is presented on the app's root controller, not on this page, which may be covered
  // when the request comes. Without an app delegate or a root nothing is shown.
  auto app = TLAppDelegate::shared();
  auto root = app ? app->rootVC() : nullptr;
  // One login screen at a time: a tap while one is up adds none.
  if (!root || root->presentedViewController()) return;
  root->presentViewController(makeLoginNavigation(), true);
}

// --- balance ----------------------------------------------------------------

void MineViewController::loadBallanceData() {
  // One request object is made at first use and kept, because didFinishDAO recognises the balance
  // reply by this object's address.
  if (!walletBanlanceDao_) {
    walletBanlanceDao_ = std::make_shared<WalletBalanceDao>();
    walletBanlanceDao_->setDelegate(weakSelf<MineViewController>());
  }
  // Noted before the request starts, so that even an immediate reply finds the name it has to be
  // compared with.
  balanceUser_ = currentUserName();
  walletBanlanceDao_->setPaySubmit(WalletBalanceDao::kMineLocation);
  walletBanlanceDao_->getWalletBalance();
}

// --- new comments -----------------------------------------------------------

void MineViewController::cpareNumOfComments(const nlohmann::json& count) {
  // None is no count: the defaults never hold a none. Logged out, the count
  // answers for a user who has gone.
  if (count.is_null() || !currentUserName()) return;
  auto& defaults = NSUserDefaults::standardUserDefaults();
  // The stored count is the number last acknowledged. If none is stored, a first count of 5
  // becomes the baseline without a mark. A later 7 raises the mark and waits in
  // newPostCommentsNumber_, while the stored value stays 5 until showPosts writes the 7.
  const auto stored = defaults.objectForKey(kPostCommentsNumKey);
  if (stored.is_null()) {
    defaults.setObject(kPostCommentsNumKey, count);
    return;
  }
  if (countValue(stored) < countValue(count)) {
    newPostCommentsNumber_ = count;
    hasNewMessage_ = true;
  } else {
    // An equal or lower count, such as 5 after a stored 5, takes the mark off.
    hasNewMessage_ = false;
  }
  tableView_->reloadRowsAtIndexPaths({NSIndexPath(1, kPostsRow)}, UITableViewRowAnimation::None);
}

void MineViewController::showPosts() {
  // Only a count that raised the mark is acknowledged; without one the
  // stored count stays, so later comments still raise the mark.
  if (!newPostCommentsNumber_.is_null()) {
    // After a 7 is stored here, another 7 raises no mark but an 8 does.
    NSUserDefaults::standardUserDefaults().setObject(kPostCommentsNumKey, newPostCommentsNumber_);
  }
  // Only the flag changes; the row shows it at its next configuration.
  hasNewMessage_ = false;
  auto screen = talvenor::makeScreen(talvenor::screen::kMypostsViewController);
  // The factory returns a general screen, so the settings apply only if it really is a post list.
  // Another kind of screen is pushed without them, and a null one is not pushed at all.
  if (auto* list = dynamic_cast<TLPostListScreen*>(screen.get())) {
    list->setCusTitle("我的发帖");
    list->setShowRightBtn(false);
    list->setPostType(3);
  }
  if (auto navigation = navigationController(); screen && navigation) {
    navigation->pushViewController(screen, true);
  }
}

// --- rows -------------------------------------------------------------------

int MineViewController::numberOfRowsInSection(UITableView&, int section) {
  return section == 0 ? kWalletRows : kRows;
}

// Serves three kinds of cell: the wallet title, the wallet cell and the eight plain rows. Fixed
// properties are set when a cell is made; whatever depends on the user or the row is set again on
// each call, since a reused cell still carries its old state.
std::shared_ptr<UITableViewCell> MineViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  if (path.section() == 0 && path.row() == 0) {
    const std::string id = "Cell" + std::to_string(path.row());
    auto cell = table.dequeueReusableCellWithIdentifier(id);
    if (!cell) {
      cell = UIView::make<UITableViewCell>(UITableViewCellStyle::Default, id);
      cell->textLabel()->setText(kWalletTitle);
      cell->textLabel()->setTextColor(colorWithHex("#535353"));
      cell->textLabel()->setFont(UIFont::systemFontOfSize(15));
      cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    }
    return cell;
  }
  if (path.section() == 0) {
    auto cell = std::dynamic_pointer_cast<MyWalletViewCell>(
        table.dequeueReusableCellWithIdentifier(MyWalletViewCell::kIdentifier));
    if (!cell) {
      cell = UIView::make<MyWalletViewCell>(UITableViewCellStyle::Default,
                                            MyWalletViewCell::kIdentifier);
      cell->setDelegate(weakSelf<MineViewController>());
      cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
      cell->setAccessibilityIdentifier("mine.wallet");
    }
    // Asked on every configuration: logged out, this brings the login up.
    if (UserManager::sharedUserManager()->checkUserLogin()) {
      // Kept so that clearMoney can find this cell and zero it without a reload.
      index_ = path;
      // An unreadable balance shows "--" with no sign before it.
      cell->remainingnumberLabel()->setText(
          moneyNumber_ == talvenor::kUnreadableMoneyText ? moneyNumber_ : "￥" + moneyNumber_);
    } else {
      // A fixed zero rather than moneyNumber_, so a logged-out row shows no amount whatever the
      // member holds.
      cell->remainingnumberLabel()->setText("￥0.00");
    }
    return cell;
  }
  // Each row has its own identifier, "MineCell0" to "MineCell7", so a cell is not reused for
  // another row and the version text of row 6 cannot turn up elsewhere.
  const std::string id = "MineCell" + std::to_string(path.row());
  auto cell = std::dynamic_pointer_cast<MineCell>(table.dequeueReusableCellWithIdentifier(id));
  if (!cell) {
    cell = UIView::make<MineCell>(UITableViewCellStyle::Default, id);
    cell->setAccessibilityIdentifier("mine.row." + std::to_string(path.row()));
  }
  // Guards the index into kRowTitles; a row outside 0 to 7 comes back as an unfilled cell.
  if (path.row() < 0 || path.row() >= kRows) return cell;
  auto model = MineModel::model();
  model->setName(std::string(kRowTitles[path.row()]));
  cell->setModel(model);
  // Passed on each configuration, false included, so that a reused posts cell loses an old mark.
  cell->setShowNewIcon(path.row() == kPostsRow && hasNewMessage_);
  cell->setBgType(bgTypeOfRow(path.row()));
  // A short version of "1.2.0" would read "V1.2.0".
  if (path.row() == 6) cell->detailLabel()->setText("V" + TLUtil.appShortVersion());
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  return cell;
}

std::optional<CGFloat> MineViewController::heightForRowAtIndexPath(TLTableView&,
                                                                   const NSIndexPath&) {
  // The wallet rows get this height as well, as neither section nor row is looked at.
  return MineCell::cellHeight();
}

std::optional<CGFloat> MineViewController::heightForHeaderInSection(TLTableView&, int section) {
  // In effect no gap above the wallet section, and 10 points between it and the rows below.
  return section == 0 ? 0.001 : 10;
}

void MineViewController::didSelectRowAtIndexPath(TLTableView& table, const NSIndexPath& path) {
  // The wallet rows do nothing when tapped; the recharge, bills and coupon shortcuts arrive
  // through the wallet cell's delegate calls instead.
  if (path.section() == 0) return table.deselectRowAtIndexPath(path, true);
  using Action = void (MineViewController::*)();
  // Indexed by the row number, so the order must match kRowTitles and the last index must equal
  // kLastUserRow. Raising that constant without adding an entry would read past the end of the
  // table.
  static constexpr Action kUserActions[] = {
      &MineViewController::showMyOder, &MineViewController::showPosts,
      &MineViewController::showUserInfo, &MineViewController::showSecurity,
      &MineViewController::showFeedBack};
  const int row = path.row();
  if (row >= 0 && row <= kLastUserRow) return withUser(kUserActions[row]);
  if (row == 5) return pushWeb("使用帮助", kHelpPath);
  if (row == 6) return checkVersion();
  if (row == 7) return pushWeb("关于我们", kAboutPath);
}

void MineViewController::withUser(void (MineViewController::*action)()) {
  auto manager = UserManager::sharedUserManager();
  // When nobody is logged in, this check also asks for the login screen, so the code below only
  // has to register what should follow.
  if (manager->checkUserLogin()) return (this->*action)();
  // The login screen is on its way; the tapped action follows a good login.
  manager->undoManager()->registerUndo(
      weakSelf(),
      [action](NSObject& target, const nlohmann::json&) {
        if (auto* self = dynamic_cast<MineViewController*>(&target)) (self->*action)();
      },
      nullptr);
}

void MineViewController::showWallet() {
  push(talvenor::screen::kWalletViewController);
}

void MineViewController::showFaultPair() {
  push(talvenor::screen::kFaultPairViewController);
}

void MineViewController::logoutAction() {
  auto sheet = UIView::make<UIActionSheet>(kLogoutSheetTitle, weakSelf<MineViewController>(),
                                           kLogoutSheetCancel, std::string(),
                                           std::vector<std::string>{kLogoutSheetLogout});
  sheet->showInView(view());
}

void MineViewController::clickedButtonAtIndex(UIActionSheet& sheet, int buttonIndex) {
  // The button is recognised by its title, not its index, so cancelling, or a different button
  // order, cannot log the user out.
  if (sheet.buttonTitleAtIndex(buttonIndex) != kLogoutSheetLogout) return;
  PushClient::shared()->setAlias("", nullptr);
  UserManager::sharedUserManager()->logout();
}

void MineViewController::push(const char* screenName) {
  auto screen = talvenor::makeScreen(screenName);
  auto navigation = navigationController();
  // Does nothing when the factory has no screen for the name or the page is in no navigation
  // controller.
  if (screen && navigation) navigation->pushViewController(screen, true);
}

void MineViewController::pushWeb(const char* title, const char* path) {
  auto screen = talvenor::makeScreen(talvenor::screen::kTLWebViewController);
  // The raw pointer is only a typed view of the object; `screen` owns it and is what gets pushed.
  auto* page = dynamic_cast<TLWebPageScreen*>(screen.get());
  auto navigation = navigationController();
  if (!page || !navigation) return platform::log("cannot open the web page " + std::string(path));
  // Both paths begin with "/", so slashes at the end of the root are cut to avoid doubling them:
  // "root//" becomes "root", and the help page is then "root/webPages/helper/ios/helper.html".
  std::string root = platform::Settings::shared().webServerURL();
  while (!root.empty() && root.back() == '/') root.pop_back();
  page->setHtmlStringTilte(title);
  page->setWebUrl(root + path);
  navigation->pushViewController(screen, true);
}

void MineViewController::showMyOder() {
  push(talvenor::screen::kMyOrderViewController);
}

void MineViewController::showUserInfo() {
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<UserInfoViewController>(), true);
  }
}

void MineViewController::showSecurity() {
  push(talvenor::screen::kSecurityViewController);
}

void MineViewController::showFeedBack() {
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<FeedBackViewController>(), true);
  }
}

void MineViewController::checkVersion() {
  UpdateManager::sharedUpdateManager()->checkVersion();
}

// --- wallet shortcuts -------------------------------------------------------

void MineViewController::tapRechargeDelegateAction() {
  // The shortcut works while logged out too: the login comes first and the screen is pushed
  // afterwards. Bills and tickets follow the same road.
  withUser(&MineViewController::pushRecharge);
}

void MineViewController::tapBillDelegateAction() {
  withUser(&MineViewController::pushBills);
}

void MineViewController::tapTicketDelegateAction() {
  withUser(&MineViewController::pushTickets);
}

// This and the next two exist as methods of their own because withUser takes a pointer to a member
// without parameters, so a screen name cannot be passed through it.
void MineViewController::pushRecharge() {
  push(talvenor::screen::kWalletRecharge_ViewController);
}

void MineViewController::pushBills() {
  push(talvenor::screen::kWalletBillViewController);
}

void MineViewController::pushTickets() {
  push(talvenor::screen::kMineTicketViewController);
}

// --- avatar -----------------------------------------------------------------

const std::shared_ptr<TLPhotoAttach>& MineViewController::photoAttach() {
  // Made at first use and kept. The page owns the helper, so the helper's owner reference and its
  // callback hold the page weakly.
  if (!photoAttach_) {
    // Only the camera itself needs the camera: the library opens without one.
    // Only this page's own upload counts, failures included.
    TLPhotoAttach::Options options;
    options.viewName = talvenor::screen::kMineViewController;
    options.failureText = kAvatarFailedText;
    photoAttach_ =
        TLPhotoAttach::make(weakSelf<MineViewController>(), options,
                            platform::weakBind(this, &MineViewController::avatarAttached));
  }
  return photoAttach_;
}

// Starts the avatar chain: the helper hands the uploaded picture's address to avatarAttached,
// updateUserInfo sends it to the profile, and didFinishDAO copies it into the login user.
void MineViewController::didHeadViewTapped() {
  photoAttach()->attachPhoto(0);
}

void MineViewController::avatarAttached(const std::string& url) {
  // Must precede updateUserInfo, which takes the address to send from the header's headUrl().
  loginView_->setHeadUrl(url);
  updateUserInfo();
}

void MineViewController::updateUserInfo() {
  if (!userInfoDAO_) {
    userInfoDAO_ = std::make_shared<UserInfoDAO>();
    userInfoDAO_->setDelegate(weakSelf<MineViewController>());
  }
  userInfoDAO_->reloadData();
  // With no address in the header, this call sets neither avatar field before sending the update.
  if (!loginView_->headUrl().empty()) {
    userInfoDAO_->setAvatarUrlTag("1");
    userInfoDAO_->setAvatarUrl(loginView_->headUrl());
  }
  userInfoDAO_->updateUserInfo();
}

void MineViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json& reply) {
  if (&dao == walletBanlanceDao_.get()) {
    // An answer for a user who has gone since it was asked shows nothing.
    const auto user = currentUserName();
    // If "a" asked for the balance and "b" is logged in when it arrives, it is dropped; the same
    // goes for a reply after a logout.
    if (!user || user != balanceUser_) return;
    // Fen to yuan exactly, two decimals.
    moneyNumber_ = WalletBalanceDao::balanceText(reply);
    // A full reload is fine here because a user was just confirmed, so configuring the wallet row
    // does not ask for a login.
    tableView_->reloadData();
    return;
  }
  if (&dao != userInfoDAO_.get()) return;
  auto manager = UserManager::sharedUserManager();
  auto user = manager->currentLoginUser();
  // The address comes from the request that was sent, not from the reply. Without a user or an
  // address nothing is stored and no success is shown.
  const auto& url = userInfoDAO_->avatarUrl();
  if (!user || !url || url->empty()) return;
  user->setAvatarUrl(*url);
  // Normally the header already has this address from avatarAttached, and an equal one is not
  // loaded again.
  loginView_->setHeadUrl(*url);
  // The changed user is handed back to the manager, so later readers of the current user get the
  // new avatar.
  manager->setCurrentLoginUser(user);
  ::showLoadedSuccessView(*this, std::string(kAvatarUpdatedText));
}

// Reports only a failed profile update. The login user keeps the former avatar address, since it
// is changed on success alone, while the header keeps the one avatarAttached gave it.
void MineViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  // A failed balance keeps the amount shown.
  if (&dao != userInfoDAO_.get()) return;
  ::showLoadedFailedView(*this, security_form::failureText(userInfo, kAvatarUpdateFailedText));
}
