// MoreViewController: "更多", a pushed list of four rows that nothing in the
// app opens: "意见反馈" opens the feedback form (after a login when nobody is
// logged in: the tap is put off on the user manager's undo manager),
// "使用帮助" and "关于我们" open the package's help and about pages in the
// web page screen, and "当前版本" shows "V" and the short version and asks
// the update manager to check, which sends nothing. Every screen it opens
// is made by class name.
//
// Ownership: shared, owned by the navigation stack; it owns its list.
// Thread: main.
#pragma once

#include <memory>
#include <optional>

#include "base/TLSubViewController.h"
#include "ui/TLTableView.h"

class MoreViewController : public TLSubViewController,
                           public UITableViewDataSource,
                           public TLTableViewDelegate {
 public:
  static constexpr const char* kTitle = "更多";
  static constexpr const char* kFeedbackTitle = "意见反馈";
  static constexpr const char* kHelpTitle = "使用帮助";
  static constexpr const char* kVersionTitle = "当前版本";
  static constexpr const char* kAboutTitle = "关于我们";
  // The package's pages, of type kPageType.
  static constexpr const char* kHelpPage = "pay_help1";
  static constexpr const char* kAboutPage = "about_us";
  static constexpr const char* kPageType = "html";

  ~MoreViewController() override;

  void viewDidLoad() override;

  void showFeedBack();
  void checkVersion();

  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  void didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) override;

  const std::shared_ptr<TLTableView>& tableView() const { return tableView_; }

 private:
  void setupUI();
  // The web page screen titled `title` over the package's page `page`.
  void showPage(const char* title, const char* page);

  std::shared_ptr<TLTableView> tableView_;
};
