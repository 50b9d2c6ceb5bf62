// HomePageViewController: the first tab's root, the home page. Under a
// yellow strip it shows the banner carousel (the grid's section header) and
// the grid of the user's service entries, which the user reorders by
// dragging ("添加更多" always last) and which carry the new-content badges.
// A tap opens the entry's service, after a login when nobody is logged in;
// "添加更多" switches to the discovery tab. The screen also asks for a newer
// client at load and at every activation and shows the update alert.
//
// HomePageItemCell is one grid entry: its icon, its name and its badge.
//
// Ownership: shared; the tab's navigation controller owns the screen for
// the life of the application. It owns its grid, its requests and the
// current banner header; the grid, the carousel, the requests, the alert,
// the refresh control and the notification centre refer to it weakly, and
// so does a put-off opener on the user manager's undo manager. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/home/TLAdView.h"
#include "base/TLViewController.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/ReorderableCollectionViewFlowLayout.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UICollectionView.h"
#include "ui/RefreshControl.h"

class AdvicePvDAO;
class HomePageDAO;
class NewClientVersionDAO;
class NSNotification;
class TLHomePageItemModel;
class UIImageView;
class UILabel;

class HomePageItemCell : public UICollectionViewCell {
 public:
  static constexpr const char* kTagBadgeImage = "home_pop_new";
  static constexpr const char* kDotBadgeImage = "new_msg_icon";
  // Badge styles.
  static constexpr int kTagStyle = 0;
  static constexpr int kDotStyle = 1;

  HomePageItemCell(Key key, const CGRect& frame);
  ~HomePageItemCell() override;

  const std::shared_ptr<TLHomePageItemModel>& model() const { return model_; }
  // Nothing for none.
  void setModel(const std::shared_ptr<TLHomePageItemModel>& model);
  bool showNewIcon() const { return showNewIcon_; }
  // The badge picture and place of `style`; another style keeps both.
  void setShowNewIcon(bool shown, int style);
  // The dot picture where the badge already is.
  void setShowNewIcon(bool shown);

  const std::shared_ptr<UIImageView>& iconView() const { return iconView_; }
  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<UIImageView>& newMsgView() const { return newMsgView_; }

  void layoutSubviews() override;

 private:
  void applyShown(bool shown);

  std::shared_ptr<TLHomePageItemModel> model_;
  bool showNewIcon_ = false;
  std::shared_ptr<UIImageView> iconView_;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UIImageView> newMsgView_;
};

class HomePageViewController : public TLViewController,
                               public ReorderableCollectionViewDataSource,
                               public ReorderableCollectionViewDelegateFlowLayout,
                               public TLAdViewDelegate,
                               public DAODelegate,
                               public UIAlertViewDelegate,
                               public RefreshControlDelegate {
 public:
  static constexpr const char* kCellIdentifier = "HomePageCollectionCell";
  static constexpr const char* kHeaderIdentifier = "header";
  static constexpr double kHeaderHeight = 170;
  static constexpr const char* kSelectTabIndexKey = "indexTab";
  static constexpr int kDiscoveryTabIndex = 1;
  static constexpr int kForcedUpdateAlertTag = 10001;
  static constexpr int kOptionalUpdateAlertTag = 10002;
  static constexpr const char* kUpdateAlertTitle = "安装提示";
  static constexpr const char* kUpdateAlertMessagePrefix = "新版本功能描述:";
  static constexpr const char* kUpdateAlertCancel = "取消";
  static constexpr const char* kUpdateAlertConfirm = "确定";

  HomePageViewController();
  ~HomePageViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void setupUI();
  void initNotify();
  void loadInitData();
  void getBannerList();
  void refreshadView();
  void loadClinetVersion();
  void becomeActive();
  void loadAdvicePv(const std::shared_ptr<TLAdModel>& banner);
  void updateProjectVersion();
  void updatePost1NewMsgStateNotifi(const nlohmann::json& reply);
  // Observed, though nothing posts them: the board of the second kind and
  // the notices carry no badge here.
  void updatePost2NewMsgStateNotifi(const NSNotification&) {}
  void updateNoticeNewMsgStateNotifi(const NSNotification&) {}

  // --- what tests and the frame look at ---
  const std::vector<std::shared_ptr<TLHomePageItemModel>>& dataArr() const { return dataArr_; }
  const std::shared_ptr<UICollectionView>& collectionView() const { return collectionView_; }
  const std::shared_ptr<TLAdView>& adView() const { return adView_; }
  const std::shared_ptr<RefreshControl>& refreshControl() const { return refreshControl_; }
  // The last "firstPage" reply announced; none before the first and after a failure.
  const std::shared_ptr<const nlohmann::json>& newMesDic() const { return newMesDic_; }

  // --- the grid ---
  int numberOfItemsInSection(UICollectionView& view, int section) override;
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view,
                                                               const NSIndexPath& path) override;
  std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(
      UICollectionView& view, const std::string& kind, const NSIndexPath& path) override;
  std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView& view,
                                               UICollectionViewLayout& layout,
                                               const NSIndexPath& path) override;
  std::optional<UIEdgeInsets> insetForSectionAtIndex(UICollectionView& view,
                                                     UICollectionViewLayout& layout,
                                                     int section) override;
  bool shouldSelectItemAtIndexPath(UICollectionView& view, const NSIndexPath& path) override;
  void didSelectItemAtIndexPath(UICollectionView& view, const NSIndexPath& path) override;

  // --- dragging ---
  bool canMoveItemAtIndexPath(UICollectionView& view, const NSIndexPath& path) override;
  bool canMoveToIndexPath(UICollectionView& view, const NSIndexPath& from,
                          const NSIndexPath& to) override;
  void willMoveToIndexPath(UICollectionView& view, const NSIndexPath& from,
                           const NSIndexPath& to) override;
  void didEndDraggingItemAtIndexPath(UICollectionView& view, UICollectionViewLayout& layout,
                                     const NSIndexPath& path) override;

  // --- the banners, the requests, the alert, the pull-down ---
  void didSelectActivity(TLAdView& view, const std::shared_ptr<TLAdModel>& banner) override;
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void clickedButtonAtIndex(UIAlertView& alert, int buttonIndex) override;
  void didEngageRefreshDirection(RefreshControl& control, int direction) override;

 private:
  struct Opener;
  static const std::vector<Opener>& tapTable();
  void open(const Opener& opener);
  void endRefreshing();
  void openStorePage();

  std::vector<std::shared_ptr<TLHomePageItemModel>> dataArr_;
  std::shared_ptr<UICollectionView> collectionView_;
  std::shared_ptr<RefreshControl> refreshControl_;
  std::shared_ptr<TLAdView> adView_;
  std::shared_ptr<HomePageDAO> homepageDAO_;
  std::shared_ptr<AdvicePvDAO> adviceDao_;
  std::shared_ptr<NewClientVersionDAO> clientVersionDao_;
  std::shared_ptr<const nlohmann::json> newMesDic_;
};
