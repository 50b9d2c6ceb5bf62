// TLTabBar: the app's own tab bar, items side by side over an optional
// background view, with a thin selection line that slides under the
// chosen item. A single tap on an item selects it and tells the delegate,
// also when it was selected already.
//
// Ownership: a view made with initWithFrame(), owned by its tab bar
// controller's view; it owns its items and the selection line; the
// delegate is held weakly. Thread: main.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIView.h"

class TLTabItem;

class TLTabBarDelegate {
 public:
  virtual ~TLTabBarDelegate() = default;
  virtual void didTapItemIndex(int index) = 0;
  // Optional; nothing sends it.
  virtual void didDoubleTapItemIndex(int /*index*/) {}
};

class TLTabBar : public UIView {
 public:
  static constexpr double kSlideDuration = 0.25;

  // The background view, when given, becomes the first subview.
  static std::shared_ptr<TLTabBar> initWithFrame(const CGRect& frame,
                                                 std::shared_ptr<UIView> backgroundView);
  using UIView::UIView;
  ~TLTabBar() override;

  std::shared_ptr<TLTabBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<TLTabBarDelegate>& delegate) { delegate_ = delegate; }

  int selecetedIndex() const { return selecetedIndex_; }
  // Deselects every item; an index inside the items selects that item and
  // runs singleTapItemIndex(), any other changes nothing more.
  void setSelecetedIndex(int index);

  const std::vector<std::shared_ptr<TLTabItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<TLTabItem>> items);

  const std::shared_ptr<UIView>& selectedV() const { return selectedV_; }
  void setSelectedV(std::shared_ptr<UIView> view) { selectedV_ = std::move(view); }

  // Items share the width evenly; the selection line sits at the bottom.
  void layoutItems();
  // Tells the delegate, then slides the selection line under the item.
  void singleTapItemIndex(int index);

  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;

 private:
  void slideSelectionTo(int index);

  std::weak_ptr<TLTabBarDelegate> delegate_;
  int selecetedIndex_ = 0;
  std::vector<std::shared_ptr<TLTabItem>> items_;
  std::shared_ptr<UIView> selectedV_;
};
