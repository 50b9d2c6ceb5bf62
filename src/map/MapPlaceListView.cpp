/*
 * Shows the place types as a sideways-scrolling grid in a panel that slides up over a mask. All
 * sizes derive from the screen's width through geometryForWidth, which the item cells use as well.
 * setDataArr leads to reloadData, which goes through initSubViews before the collection view asks
 * for counts, cells and sizes. show and dismiss leave the movement to map_popup, and dismiss first
 * warns the delegate so that it can move along.
 */
#include "map/MapPlaceListView.h"

#include "map/MapPlaceItemCell.h"
#include "map/MapTypeModel.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIScreen.h"
#include "ui/UIColorQorvCategory.h"

MapPlaceListView::Geometry MapPlaceListView::geometryForWidth(CGFloat width) {
  const CGFloat s = width * 35 / 320;
  // Height is two rows of s + 38 plus the 26-point bottom inset, hence 2s + 102. A width of 320
  // gives s = 35, items of 80 × 73, height 172 and side inset 0; 640 gives s = 70, items of 115 ×
  // 108, height 242 and side inset 90.
  return {s, s + 45, s + 38, 2 * s + 102, (width - 4 * (s + 45)) / 2};
}

MapPlaceListView::Geometry MapPlaceListView::geometry() const {
  // Uses the screen's width, not the panel's, so the sizes are right even before the panel has a
  // frame.
  return geometryForWidth(UIScreen::mainScreen()->bounds().width());
}

MapPlaceListView::~MapPlaceListView() = default;

void MapPlaceListView::setUp() {
  UIView::setUp();
  setBackgroundColor(colorWithHex("#f8f8f8"));
  initSubViews();
  // Goes straight to the collection view, so this first fill is not counted in reloads_.
  collectionView_->reloadData();
}

void MapPlaceListView::initSubViews() {
  // Comes back to true with every reload, so a caller that wants mask taps ignored must say so
  // again afterwards.
  tapedDismiss_ = true;
  if (!maskBgView_) {
    maskBgView_ = map_popup::makeMask(platform::weakBind(this, &MapPlaceListView::tapAction));
  }
  if (!collectionView_) {
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    layout->setScrollDirection(UICollectionViewScrollDirection::Horizontal);
    collectionView_ = UIView::make<UICollectionView>(bounds(), layout);
    collectionView_->registerClass<MapPlaceItemCell>(MapPlaceItemCell::kReuseIdentifier);
    collectionView_->setBackgroundColor(UIColor::clearColor());
    // At 320 wide this leaves 172 - 26 = 146 points, just two rows of 73.
    collectionView_->setContentInset({0, 0, kBottomInset, 0});
    collectionView_->setDelegate(weakSelf<MapPlaceListView>());
    collectionView_->setDataSource(weakSelf<MapPlaceListView>());
    collectionView_->setAlwaysBounceHorizontal(true);
    collectionView_->setFrame(CGRectMake(0, 0, bounds().width(), geometry().height));
    addSubview(collectionView_);
  }
  // Outside the creation block, so each reload fits the grid to the panel's bounds at that time.
  collectionView_->setFrame(bounds());
}

void MapPlaceListView::setDataArr(const Types& types) {
  if (types == dataArr_) return;  // the same record objects, in the same order
  dataArr_ = types;
  reloadData();
}

void MapPlaceListView::reloadData() {
  ++reloads_;
  initSubViews();
  collectionView_->reloadData();
}

std::shared_ptr<UIViewController> MapPlaceListView::showInViewController() const {
  return map_popup::showInViewController(delegate());
}

void MapPlaceListView::show() {
  openings_.opened();
  const auto self = sharedSelf<MapPlaceListView>();
  map_popup::putOnScreen(showInViewController(), *maskBgView_, self);
  const CGRect mask = maskBgView_->frame();
  const CGFloat h = geometry().height;
  // Starts just below the visible area: with a 568-point-high mask and h = 172 the panel slides
  // from y = 568 to 396.
  setFrame(CGRectMake(0, mask.height(), mask.width(), h));
  map_popup::slideIn(*maskBgView_, *this, {frame().origin.x, mask.height() - h});
}

void MapPlaceListView::dismiss(bool animated) {
  // The superview test keeps the notice to a panel that is on screen, so dismissing one already
  // removed tells the delegate nothing. The notice goes out before the closing starts, with the
  // same animated flag.
  if (auto d = delegate(); d && superview()) d->placeListViewWillClose(animated);
  map_popup::dismiss(maskBgView_, sharedSelf<MapPlaceListView>(), animated, openings_.closing());
}

void MapPlaceListView::postCleanup() {
  removeFromSuperview();
  maskBgView_->removeFromSuperview();
}

void MapPlaceListView::tapAction() {
  if (tapedDismiss_) dismiss(true);
}

int MapPlaceListView::numberOfItemsInSection(UICollectionView&, int) {
  return static_cast<int>(dataArr_.size());
}

std::shared_ptr<UICollectionViewCell> MapPlaceListView::cellForItemAtIndexPath(
    UICollectionView& view, const NSIndexPath& path) {
  // The unchecked cast relies on initSubViews having registered MapPlaceItemCell under this
  // identifier; another class registered there would break it.
  auto cell = std::static_pointer_cast<MapPlaceItemCell>(
      view.dequeueReusableCellWithReuseIdentifier(MapPlaceItemCell::kReuseIdentifier, path));
  if (path.item() >= 0 && static_cast<std::size_t>(path.item()) < dataArr_.size()) {
    cell->setModel(dataArr_[static_cast<std::size_t>(path.item())]);
  }
  return cell;
}

void MapPlaceListView::didSelectItemAtIndexPath(UICollectionView& view, const NSIndexPath& path) {
  // Deselects before the range check, so even a tap that is then ignored leaves no item selected.
  view.deselectItemAtIndexPath(path, false);
  if (path.item() < 0 || static_cast<std::size_t>(path.item()) >= dataArr_.size()) return;
  // Keeps the type alive should the delegate replace the list during the call.
  const auto type = dataArr_[static_cast<std::size_t>(path.item())];
  if (auto d = delegate()) d->didPlaceButtonClicked(type);
}

std::optional<CGSize> MapPlaceListView::sizeForItemAtIndexPath(UICollectionView&,
                                                               UICollectionViewLayout&,
                                                               const NSIndexPath&) {
  const auto g = geometry();
  return CGSize{g.itemWidth, g.itemHeight};
}

std::optional<UIEdgeInsets> MapPlaceListView::insetForSectionAtIndex(UICollectionView&,
                                                                     UICollectionViewLayout&, int) {
  const CGFloat side = geometry().sideInset;
  return UIEdgeInsets{0, side, 0, side};
}

std::optional<CGFloat> MapPlaceListView::minimumLineSpacingForSectionAtIndex(
    UICollectionView&, UICollectionViewLayout&, int) {
  // The side inset is worked out for four columns without gaps; any spacing here would push the
  // fourth column off centre or off screen.
  return 0;
}

std::optional<CGFloat> MapPlaceListView::minimumInteritemSpacingForSectionAtIndex(
    UICollectionView&, UICollectionViewLayout&, int) {
  // With sideways scrolling this is the gap between the two rows. They already use the full
  // height, so a larger value would leave room for only one row per column.
  return 0;
}
