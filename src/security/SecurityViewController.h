// SecurityViewController: "账户安全", the personal page's account security
// screen: two fixed rows, "登陆密码修改" (the login password's change) and
// "支付密码修改" (the payment password's change, made by class name), and
// "退出登录", which asks "确认要退出登录吗？" and, on "退出", announces the
// logout, closes the screen and logs out, in that order (the personal page
// relies on the notice arriving before the login state is cleared). It
// sends no request of its own.
//
// Ownership: shared, owned by the navigation stack; it owns its list and
// button. Thread: main.
#pragma once

#include <memory>

#include "base/TLSubViewController.h"
#include "platform/ui/UIActionSheet.h"
#include "ui/TLTableView.h"

class UIButton;

class SecurityViewController : public TLSubViewController,
                               public UITableViewDataSource,
                               public TLTableViewDelegate,
                               public UIActionSheetDelegate {
 public:
  static constexpr const char* kTitle = "账户安全";
  static constexpr const char* kLogoutTitle = "退出登录";
  static constexpr const char* kSheetTitle = "确认要退出登录吗？";
  static constexpr const char* kSheetCancel = "取消";
  static constexpr const char* kSheetLogout = "退出";
  static constexpr const char* kPasswordIcon = "security_password_icon.png";
  static constexpr const char* kPaymentIcon = "security_phone_icon.png";

  ~SecurityViewController() override;

  void viewDidLoad() override;

  void clickLoginoutBtn();
  void clickedButtonAtIndex(UIActionSheet& sheet, int buttonIndex) override;

  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  void didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) override;

  const std::shared_ptr<TLTableView>& listView() const { return listView_; }
  const std::shared_ptr<UIButton>& loginoutBtn() const { return loginoutBtn_; }

 private:
  void setupUI();

  std::shared_ptr<TLTableView> listView_;
  std::shared_ptr<UIButton> loginoutBtn_;
};
