// MapPlaceListView: the place-type grid of the campus map: a panel
// H = 2S + 102 points high (S = W × 35 / 320) that slides up from the bottom
// over a faint mask, with the types as icons and names two rows high and
// four columns across, scrolling sideways (type i in column i / 2, row
// i mod 2; a ninth type starts a fifth column off screen). Items are
// (S + 45) × (S + 38), the four columns centred, no spacing, 26 points of
// content inset below. The grid is not paged.
//
// A tap on a type hands it to the delegate and leaves the panel open; a tap
// on the mask closes it. setDataArr() reloads only when the list holds other
// record objects (or the same ones in another order).
//
// Ownership: shared (UIView::make), owned by the campus map screen; its
// delegate (the screen) is held weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "map/MapPopUp.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UIView.h"

class MapTypeModel;
class UIViewController;

class MapPlaceListViewDelegate {
 public:
  virtual ~MapPlaceListViewDelegate() = default;
  virtual void didPlaceButtonClicked(const std::shared_ptr<MapTypeModel>& /*type*/) {}
  // The panel starts to close (a mask tap, or dismiss()); its host moves
  // what it had lifted clear of it.
  virtual void placeListViewWillClose(bool /*animated*/) {}
};

class MapPlaceListView : public UIView,
                         public UICollectionViewDataSource,
                         public UICollectionViewDelegateFlowLayout {
 public:
  using Types = std::vector<std::shared_ptr<MapTypeModel>>;

  // The grid's sizes for a screen `width` points wide.
  struct Geometry {
    CGFloat iconSide, itemWidth, itemHeight, height, sideInset;
  };
  static Geometry geometryForWidth(CGFloat width);
  static constexpr CGFloat kBottomInset = 26;

  using UIView::UIView;
  ~MapPlaceListView() override;

  std::shared_ptr<MapPlaceListViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<MapPlaceListViewDelegate>& d) { delegate_ = d; }
  const Types& dataArr() const { return dataArr_; }
  void setDataArr(const Types& types);
  bool tapedDismiss() const { return tapedDismiss_; }
  void setTapedDismiss(bool v) { tapedDismiss_ = v; }

  void reloadData();
  // Takes the icons' widths and does nothing with them: the grid sizes its
  // icons from its own width. Nothing sends it.
  void updateIconWidthArr(const std::vector<CGFloat>&) {}
  void show();
  void dismiss(bool animated);
  void postCleanup();
  std::shared_ptr<UIViewController> showInViewController() const;
  void tapAction();
  void initSubViews();

  const std::shared_ptr<UICollectionView>& collectionView() const { return collectionView_; }
  const std::shared_ptr<UIView>& maskBgView() const { return maskBgView_; }
  // How often the grid was set up and reloaded; for tests.
  int reloadCountForTesting() const { return reloads_; }

  // --- the grid ---
  int numberOfItemsInSection(UICollectionView&, int) override;
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView&,
                                                               const NSIndexPath&) override;
  void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) override;
  std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView&, UICollectionViewLayout&,
                                               const NSIndexPath&) override;
  std::optional<UIEdgeInsets> insetForSectionAtIndex(UICollectionView&, UICollectionViewLayout&,
                                                     int) override;
  std::optional<CGFloat> minimumLineSpacingForSectionAtIndex(UICollectionView&,
                                                             UICollectionViewLayout&, int) override;
  std::optional<CGFloat> minimumInteritemSpacingForSectionAtIndex(UICollectionView&,
                                                                  UICollectionViewLayout&,
                                                                  int) override;

 protected:
  void setUp() override;

 private:
  Geometry geometry() const;

  std::shared_ptr<UICollectionView> collectionView_;
  std::shared_ptr<UIView> maskBgView_;
  bool tapedDismiss_ = true;
  Types dataArr_;
  int reloads_ = 0;
  map_popup::OpeningCount openings_;
  std::weak_ptr<MapPlaceListViewDelegate> delegate_;
};
