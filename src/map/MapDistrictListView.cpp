/*
 * Lists a school's districts in a pop-up box and reports the one chosen. setUp builds mask, header
 * and table once; setDataArr fills the rows, and showWithItems sizes the box from the count it is
 * given, not from dataArr_, so the caller passes both in step. The map_popup helpers do the
 * showing, sliding and closing, with openings_ fed by both showWithItems and dismiss. A row tap
 * and a mask tap both end in dismiss, but only the row tap goes on to the delegate.
 */
#include "map/MapDistrictListView.h"

#include <algorithm>

#include "account/SchoolModel.h"
#include "map/DistrictCell.h"
#include "map/DistrictHeadView.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/CALayer.h"

CGFloat MapDistrictListView::heightForCount(std::int64_t count) {
  // Four districts give 45 × 4 + 30 = 210; seven give 345, cut to 300. A negative count is treated
  // as zero and gives 30.
  return std::min(
      kRowHeight * static_cast<CGFloat>(std::max<std::int64_t>(count, 0)) + kHeaderHeight,
      kMaxHeight);
}

MapDistrictListView::~MapDistrictListView() = default;

void MapDistrictListView::setUp() {
  UIView::setUp();
  initSubViews();
}

void MapDistrictListView::initSubViews() {
  // Reset on every call, and reloadData() calls this too, so setTapedDismiss(false) has to come
  // after a reload to hold.
  tapedDismiss_ = true;
  setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.8));
  setClipsToBounds(true);
  layer()->setCornerRadius(10);
  if (!maskBgView_) {
    // The box owns the mask, so a tap handler that owned the box would keep both alive for good.
    maskBgView_ = map_popup::makeMask(platform::weakBind(this, &MapDistrictListView::tapAction));
  }
  if (listView_) return;
  headerView_ = UIView::make<DistrictHeadView>(CGRectZero);
  headerView_->setBackgroundColor(UIColor::clearColor());
  addSubview(headerView_);
  listView_ = TLTableView::create(CGRectZero, UITableViewStyle::Plain);
  listView_->setDataSource(weakSelf<MapDistrictListView>());
  listView_->setActionDelegate(weakSelf<MapDistrictListView>());
  listView_->setBackgroundColor(UIColor::clearColor());
  listView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  listView_->setCanRefreshable(false);
  addSubview(listView_);
}

void MapDistrictListView::setDataArr(const Districts& districts) {
  if (&districts == &dataArr_) return;
  dataArr_ = districts;
  listView_->reloadData();
}

void MapDistrictListView::reloadData() {
  initSubViews();
  listView_->reloadData();
}

std::shared_ptr<UIViewController> MapDistrictListView::showInViewController() const {
  return map_popup::showInViewController(delegate());
}

void MapDistrictListView::showWithItems(std::int64_t count) {
  openings_.opened();
  map_popup::putOnScreen(showInViewController(), *maskBgView_, sharedSelf<MapDistrictListView>());
  const CGRect mask = maskBgView_->frame();
  const CGFloat h = heightForCount(count);
  // The box starts with its top on the mask's lower edge, out of sight. With a 320 × 568 mask and
  // four districts it is 224 wide and 210 high, and slides from y = 568 to (568 - 210) / 2 = 179.
  setFrame(CGRectMake(kSideInset, mask.height(), mask.width() - 2 * kSideInset, h));
  headerView_->setFrame(CGRectMake(0, 0, bounds().width(), kHeaderHeight));
  // The table takes what the header leaves: 210 - 30 = 180, exactly four rows of 45.
  listView_->setFrame(
      CGRectMake(0, headerView_->frame().maxY(), bounds().width(), h - kHeaderHeight));
  headerView_->setNeedsDisplay();
  map_popup::slideIn(*maskBgView_, *this, {frame().origin.x, (mask.height() - h) / 2});
}

void MapDistrictListView::dismiss(bool animated) {
  map_popup::dismiss(maskBgView_, sharedSelf<MapDistrictListView>(), animated, openings_.closing());
}

// Takes box and mask off the screen but keeps both objects, so a later showWithItems() can put
// them back.
void MapDistrictListView::postCleanup() {
  removeFromSuperview();
  maskBgView_->removeFromSuperview();
}

void MapDistrictListView::tapAction() {
  if (tapedDismiss_) dismiss(true);
}

int MapDistrictListView::numberOfRowsInSection(UITableView&, int) {
  return static_cast<int>(dataArr_.size());
}

std::shared_ptr<UITableViewCell> MapDistrictListView::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  // The cast gives null both for an empty reuse queue and for a cell of another class; either way
  // a new cell is made below.
  auto cell = std::dynamic_pointer_cast<DistrictCell>(
      table.dequeueReusableCellWithIdentifier(DistrictCell::kReuseIdentifier));
  if (!cell) {
    cell =
        UIView::make<DistrictCell>(UITableViewCellStyle::Default, DistrictCell::kReuseIdentifier);
    cell->setBackgroundColor(UIColor::clearColor());
  }
  if (path.row() >= 0 && static_cast<std::size_t>(path.row()) < dataArr_.size()) {
    cell->setModel(dataArr_[static_cast<std::size_t>(path.row())]);
  }
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  return cell;
}

void MapDistrictListView::didSelectRowAtIndexPath(TLTableView& table, const NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
  if (path.row() < 0 || static_cast<std::size_t>(path.row()) >= dataArr_.size()) return;
  // Holds its own reference, so the record outlives a change of dataArr_ made while the box closes
  // or the delegate runs.
  const auto district = dataArr_[static_cast<std::size_t>(path.row())];
  dismiss(true);
  if (auto d = delegate()) d->didDistrictButtonClicked(district);
}
