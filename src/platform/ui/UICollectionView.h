// UICollectionView: items in sections, placed by a layout object (usually
// UICollectionViewFlowLayout), with supplementary views such as section
// headers and footers.
//
// The data source says how many sections and items there are and makes the
// cells and supplementary views, normally by dequeuing them: views are
// registered per reuse identifier (and kind) with a factory, shown while
// their element is on screen and queued for reuse when it leaves. The
// layout answers the content size and where each element goes. A moved
// item applies to the model at once.
//
// Taps select items (the delegate may refuse); a press that goes up outside
// the item it came down on selects nothing.
//
// Ownership: shared like any view; it owns its layout, its visible and
// queued views; the data source and delegate are weak. Thread: main.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UICollectionViewLayout.h"
#include "platform/ui/UIScrollView.h"

class UICollectionView;

class UICollectionViewDataSource {
 public:
  virtual ~UICollectionViewDataSource() = default;
  virtual int numberOfSectionsInCollectionView(UICollectionView&) { return 1; }
  virtual int numberOfItemsInSection(UICollectionView&, int /*section*/) { return 0; }
  // Null gets an empty cell.
  virtual std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView&,
                                                                       const NSIndexPath&) {
    return nullptr;
  }
  // Null shows nothing for that element.
  virtual std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(
      UICollectionView&, const std::string& /*kind*/, const NSIndexPath&) {
    return nullptr;
  }
};

class UICollectionViewDelegate : public virtual UIScrollViewDelegate {
 public:
  virtual bool shouldHighlightItemAtIndexPath(UICollectionView&, const NSIndexPath&) {
    return true;
  }
  virtual bool shouldSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) { return true; }
  virtual bool shouldDeselectItemAtIndexPath(UICollectionView&, const NSIndexPath&) { return true; }
  virtual void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) {}
  virtual void didDeselectItemAtIndexPath(UICollectionView&, const NSIndexPath&) {}
  virtual void willDisplayCell(UICollectionView&, UICollectionViewCell&, const NSIndexPath&) {}
  virtual void didEndDisplayingCell(UICollectionView&, UICollectionViewCell&, const NSIndexPath&) {}
};

enum class UICollectionViewScrollPosition : unsigned {
  None = 0,
  Top = 1u << 0,
  CenteredVertically = 1u << 1,
  Bottom = 1u << 2,
  Left = 1u << 3,
  CenteredHorizontally = 1u << 4,
  Right = 1u << 5,
};

class UICollectionView : public UIScrollView {
 public:
  // The phone's initWithFrame: of the registered class, with the frame the
  // layout gives the element.
  using CellFactory = std::function<std::shared_ptr<UICollectionViewCell>(const CGRect&)>;
  using SupplementaryFactory =
      std::function<std::shared_ptr<UICollectionReusableView>(const CGRect&)>;

  UICollectionView(Key key, const CGRect& frame, std::shared_ptr<UICollectionViewLayout> layout);
  ~UICollectionView() override;

  const std::shared_ptr<UICollectionViewLayout>& collectionViewLayout() const { return layout_; }
  std::shared_ptr<UICollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::weak_ptr<UICollectionViewDataSource>& dataSource);
  std::shared_ptr<UICollectionViewDelegate> delegate() const { return collectionDelegate_.lock(); }
  void setDelegate(const std::weak_ptr<UICollectionViewDelegate>& delegate);
  // Behind the content, the size of the view; it does not scroll.
  const std::shared_ptr<UIView>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<UIView> view);

  // --- views ---
  void registerClass(CellFactory factory, const std::string& identifier);
  void registerClass(SupplementaryFactory factory, const std::string& kind,
                     const std::string& identifier);
  template <class Cell>
  void registerClass(const std::string& identifier) {
    registerClass(CellFactory([](const CGRect& frame) { return UIView::make<Cell>(frame); }),
                  identifier);
  }
  template <class View>
  void registerClass(const std::string& kind, const std::string& identifier) {
    registerClass(
        SupplementaryFactory([](const CGRect& frame) { return UIView::make<View>(frame); }), kind,
        identifier);
  }
  // A queued view (after prepareForReuse) else a new one from the registered
  // factory; null when nothing is registered under the identifier.
  std::shared_ptr<UICollectionViewCell> dequeueReusableCellWithReuseIdentifier(
      const std::string& identifier, const NSIndexPath& indexPath);
  std::shared_ptr<UICollectionReusableView> dequeueReusableSupplementaryViewOfKind(
      const std::string& kind, const std::string& identifier, const NSIndexPath& indexPath);

  // --- data ---
  void reloadData();
  void moveItemAtIndexPath(const NSIndexPath& from, const NSIndexPath& to);
  int numberOfSections();
  int numberOfItemsInSection(int section);

  // --- elements ---
  // The cell showing the item, or null when it is off screen.
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const NSIndexPath& indexPath);
  std::optional<NSIndexPath> indexPathForCell(const UICollectionViewCell& cell);
  // `point` in content coordinates.
  std::optional<NSIndexPath> indexPathForItemAtPoint(CGPoint point);
  std::optional<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
      const NSIndexPath& indexPath);
  void scrollToItemAtIndexPath(const NSIndexPath& indexPath,
                               UICollectionViewScrollPosition position, bool animated);

  // --- selection ---
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
  void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
  // Neither of these tells the delegate.
  void selectItemAtIndexPath(const NSIndexPath& indexPath, bool animated,
                             UICollectionViewScrollPosition position);
  void deselectItemAtIndexPath(const NSIndexPath& indexPath, bool animated);

  void layoutSubviews() override;
  void setBounds(const CGRect& bounds) override;
  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;

 protected:
  // Attaches the layout it was made with.
  void setUp() override;

 private:
  friend class UICollectionViewLayout;
  friend class UICollectionViewTestApi;
  struct ElementKey {
    bool supplementary = false;
    std::string kind;
    NSIndexPath indexPath;
    friend bool operator<(const ElementKey& a, const ElementKey& b) {
      if (a.supplementary != b.supplementary) return a.supplementary < b.supplementary;
      if (a.indexPath != b.indexPath) return a.indexPath < b.indexPath;
      return a.kind < b.kind;
    }
  };
  using Remap = std::function<std::optional<NSIndexPath>(const NSIndexPath&)>;

  void layoutDidInvalidate();
  void attachLayout();
  void ensureModel();
  void prepareLayoutIfNeeded();
  void updateVisibleIfNeeded();
  void updateVisibleViews();
  void recycle(const ElementKey& key, const std::shared_ptr<UICollectionReusableView>& view);
  std::shared_ptr<UICollectionReusableView> makeView(const UICollectionViewLayoutAttributes& a);
  void remapItems(const Remap& remap);
  void afterStructureChange();
  bool validIndexPath(const NSIndexPath& indexPath) const;
  void performUserSelection(const NSIndexPath& indexPath);
  void setCellSelected(const NSIndexPath& indexPath, bool selected);

  std::shared_ptr<UICollectionViewLayout> layout_;
  std::weak_ptr<UICollectionViewDataSource> dataSource_;
  std::weak_ptr<UICollectionViewDelegate> collectionDelegate_;
  std::shared_ptr<UIView> backgroundView_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;

  std::vector<int> itemCounts_;
  bool modelDirty_ = true;
  bool visibleDirty_ = true;

  std::map<ElementKey, std::shared_ptr<UICollectionReusableView>> visible_;
  std::unordered_map<std::string, CellFactory> cellFactories_;
  std::map<std::pair<std::string, std::string>, SupplementaryFactory> supplementaryFactories_;
  // Queues by identifier (cells) or kind and identifier (supplementary views).
  std::map<std::pair<std::string, std::string>,
           std::vector<std::shared_ptr<UICollectionReusableView>>>
      reusePool_;

  std::set<NSIndexPath> selected_;
  std::optional<NSIndexPath> touchedItem_;
};
