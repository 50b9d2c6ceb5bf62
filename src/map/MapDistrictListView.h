// MapDistrictListView: the district chooser of the campus map: a dark
// rounded box headed "请选择所在校区" with one 45-point row per district,
// 48 points in from each side, h = min(45n + 30, 300) points high (beyond
// six districts the rows scroll), rising from the bottom edge to the
// screen's middle in 0.35 s over a faint mask. showWithItems(0) gives the
// header alone.
//
// Choosing a row closes the box (animated) and then hands the district to
// the delegate; no row stays highlighted. A tap on the mask closes it and
// tells nobody. setDataArr() ignores only the very list the box holds
// (dataArr()); any other list reloads the rows, even one of the same
// records. The box's height changes only at the next showWithItems().
//
// Ownership: shared (UIView::make), owned by the campus map screen; its
// delegate (the screen) is held weakly. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "map/MapPopUp.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIView.h"
#include "ui/TLTableView.h"

class DistrictHeadView;
class SchoolModel;
class UIViewController;

class MapDistrictListViewDelegate {
 public:
  virtual ~MapDistrictListViewDelegate() = default;
  virtual void didDistrictButtonClicked(const std::shared_ptr<SchoolModel>& /*district*/) {}
};

class MapDistrictListView : public UIView,
                            public UITableViewDataSource,
                            public TLTableViewDelegate {
 public:
  using Districts = std::vector<std::shared_ptr<SchoolModel>>;
  static constexpr CGFloat kSideInset = 48;
  static constexpr CGFloat kHeaderHeight = 30;
  static constexpr CGFloat kRowHeight = 45;
  static constexpr CGFloat kMaxHeight = 300;

  // The box's height for `count` districts.
  static CGFloat heightForCount(std::int64_t count);

  using UIView::UIView;
  ~MapDistrictListView() override;

  std::shared_ptr<MapDistrictListViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<MapDistrictListViewDelegate>& d) { delegate_ = d; }
  const Districts& dataArr() const { return dataArr_; }
  void setDataArr(const Districts& districts);
  bool tapedDismiss() const { return tapedDismiss_; }
  void setTapedDismiss(bool v) { tapedDismiss_ = v; }

  void showWithItems(std::int64_t count);
  void dismiss(bool animated);
  void postCleanup();
  std::shared_ptr<UIViewController> showInViewController() const;
  void tapAction();
  void reloadData();
  void initSubViews();

  const std::shared_ptr<TLTableView>& listView() const { return listView_; }
  const std::shared_ptr<DistrictHeadView>& headerView() const { return headerView_; }
  const std::shared_ptr<UIView>& maskBgView() const { return maskBgView_; }

  // --- the list ---
  int numberOfRowsInSection(UITableView&, int) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override {
    return kRowHeight;
  }
  void didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<TLTableView> listView_;
  std::shared_ptr<DistrictHeadView> headerView_;
  std::shared_ptr<UIView> maskBgView_;
  bool tapedDismiss_ = true;
  Districts dataArr_;
  map_popup::OpeningCount openings_;
  std::weak_ptr<MapDistrictListViewDelegate> delegate_;
};
