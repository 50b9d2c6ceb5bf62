// MineViewController: the "我的" tab, the personal page. One list: the
// logged-in or logged-out header (by the login state), the wallet section
// (title row and the wallet cell with the balance and the recharge, bills
// and coupon shortcuts) and eight rows: orders, posts (marked when the
// user's posts have new comments), personal information, account security,
// feedback, help, the version and about. Rows 0 to 4 and the shortcuts need
// a user: logged out, the tapped action waits on the user manager's resume
// mechanism and runs after the login. A tap on the logged-in header changes
// the avatar (picked, uploaded under this page's name, then stored in the
// profile).
//
// The balance is held in yuan as exact text. The page follows the login
// state, not the road that changed it: whenever nobody is logged in (after
// any logout, on screen or covered) or another user is, the balance reads
// "0.00" and the posts mark is off, and a balance or comment count that
// answers for a user who has gone is dropped, so no user ever sees
// another's amount or mark.
//
// Ownership: the tab's root screen, shared, owned by its navigation
// controller; it owns its list, headers, requests and photo attach.
// Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/TLViewController.h"
#include "net/TLBaseDAO.h"
#include "payments/MyWalletViewCell.h"
#include "personal/MineHeaderViews.h"
#include "platform/ui/UIActionSheet.h"
#include "ui/TLTableView.h"

class MyWalletView;
class NSNotification;
class TLPhotoAttach;
class UserInfoDAO;
class WalletBalanceDao;

class MineViewController : public TLViewController,
                           public UIActionSheetDelegate,
                           public UITableViewDataSource,
                           public TLTableViewDelegate,
                           public UserLoginViewDelegate,
                           public MyWalletViewCellDelegate,
                           public DAODelegate {
 public:
  static constexpr const char* kWalletTitle = "我的钱包";
  static constexpr const char* kVersionTitle = "当期版本";
  static constexpr const char* kHelpPath = "/webPages/helper/ios/helper.html";
  static constexpr const char* kAboutPath = "/webPages/about/ios/about_us.html";
  static constexpr const char* kPostCommentsNumKey = "postCommentsNum";
  static constexpr const char* kLoginFailedText = "登录失败";
  static constexpr const char* kLogoutFailedText = "退出登录失败";
  static constexpr const char* kAvatarFailedText = "头像上传失败";
  static constexpr const char* kAvatarUpdatedText = "头像更新成功";
  static constexpr const char* kAvatarUpdateFailedText = "头像更新失败";
  static constexpr const char* kZeroMoney = "0.00";
  static constexpr const char* kLogoutSheetTitle = "确认要退出登录吗？";
  static constexpr const char* kLogoutSheetCancel = "取消";
  static constexpr const char* kLogoutSheetLogout = "退出";

  ~MineViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void updateLoginState();
  void loadBallanceData();
  // The comment count of the user's posts, as NewMsgManager announced it
  // (null: none).
  void cpareNumOfComments(const nlohmann::json& count);
  void checkVersion();
  void updateUserInfo();

  void showMyOder();
  void showPosts();
  void showUserInfo();
  void showSecurity();
  void showFeedBack();
  // Openers and the logout sheet that nothing on the page offers: the
  // wallet and the repairs open from the home page, and logging out is the
  // account security screen's.
  void showWallet();
  void showFaultPair();
  // Asks "确认要退出登录吗？"; "退出" clears the push alias, then logs out.
  void logoutAction();
  void clickedButtonAtIndex(UIActionSheet& sheet, int buttonIndex) override;

  // --- list ---
  int numberOfSectionsInTableView(UITableView&) override { return 2; }
  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  std::optional<CGFloat> heightForHeaderInSection(TLTableView&, int section) override;
  void didSelectRowAtIndexPath(TLTableView& table, const NSIndexPath& path) override;
  bool tableViewRefresh(TLTableView&) override { return true; }
  bool tableViewFetchMoreData(TLTableView&) override { return true; }

  void didHeadViewTapped() override;
  void tapRechargeDelegateAction() override;
  void tapBillDelegateAction() override;
  void tapTicketDelegateAction() override;

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  // The list, the two headers, and what the header shows.
  const std::shared_ptr<TLTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<UserLoginView>& loginView() const { return loginView_; }
  const std::shared_ptr<UserUnLoginView>& unLoginView() const { return unLoginView_; }
  const std::string& moneyNumber() const { return moneyNumber_; }
  bool hasNewMessage() const { return hasNewMessage_; }
  const std::shared_ptr<TLPhotoAttach>& photoAttach();

  // A wallet header of an earlier layout; the wallet row took its place
  // and nothing sets it.
  const std::shared_ptr<MyWalletView>& walletView() const { return walletView_; }
  void setWalletView(std::shared_ptr<MyWalletView> view) { walletView_ = std::move(view); }

 private:
  void setupUI();
  void observeOnce();
  void clearMoney();
  // Matches the header and the user's own data to the current user.
  void followLoginState();
  // Drops the balance and the posts mark of the user shown until now.
  void forgetShownUser();
  // The current user's name; none while nobody is logged in.
  static std::optional<std::string> currentUserName();
  void sendOutLoginNotifi();
  void userLoginNotifi();
  // Runs `action` now with a user, else after the next good login.
  void withUser(void (MineViewController::*action)());
  void push(const char* screenName);
  void pushWeb(const char* title, const char* path);
  void avatarAttached(const std::string& url);
  void pushRecharge();
  void pushBills();
  void pushTickets();

  std::shared_ptr<TLTableView> tableView_;
  std::shared_ptr<UserUnLoginView> unLoginView_;
  std::shared_ptr<UserLoginView> loginView_;
  std::shared_ptr<UserInfoDAO> userInfoDAO_;
  std::shared_ptr<WalletBalanceDao> walletBanlanceDao_;
  std::shared_ptr<TLPhotoAttach> photoAttach_;
  std::shared_ptr<MyWalletView> walletView_;
  nlohmann::json newPostCommentsNumber_;
  std::string moneyNumber_;
  std::optional<NSIndexPath> index_;
  // Whose data the page holds (none: nobody's yet, or logged out), and whose
  // balance the last balance request asked for.
  std::optional<std::string> shownUser_;
  std::optional<std::string> balanceUser_;
  bool hasNewMessage_ = false;
  bool observing_ = false;
};
