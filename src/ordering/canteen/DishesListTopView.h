// DishesListTopView: the canteen's top bar: back and the search box in its
// first row, "类别" and "排序" below them, a grey line along its foot. The
// dish list makes it kSecondRowBottom high, so both rows and the line lie
// within it and the list's rows, clipped to the list, stay below it. A bar
// made lower lets its second row hang past its edge: drawn, but never
// answering a touch there (hit testing stays within a view's bounds).
//
// The search box is an empty SearchImageView: the canteen searches nothing,
// so the bar shows no field that would look as if it did.
//
// Ownership: a view (UIView::make with its frame), owned by the dish list;
// its delegate (the dish list) is weak. Thread: main.
#pragma once

#include <memory>

#include "ordering/shop/FruitListBars.h"
#include "platform/ui/UIView.h"

class UIButton;

// Every message is optional; a bar without a delegate swallows its touches.
class DishesListTopViewDelegate {
 public:
  virtual ~DishesListTopViewDelegate() = default;
  virtual void goBackByNavigation() {}
  virtual void cliceSalesButtonDelegateAction() {}
  virtual void clicePriceButtonDelegateAction() {}
  virtual void cliceFakeSearchViewDelegateAction() {}
  virtual void cliceDishesPutawayTimeButtonDelegateAction() {}
  virtual void clickCategoryButtonDelegateAaction() {}
  virtual void clickSortButtonDelegateAaction() {}
};

class DishesListTopView : public UIView, public SearchImageViewDelegate {
 public:
  static constexpr const char* kBackImage = "nav_back_n.png";
  static constexpr const char* kFoldImage = "fold_down@2x";
  static constexpr const char* kCategoryTitle = "类别";
  static constexpr const char* kSortTitle = "排序";
  // Where the second row ends, from the bar's top.
  static constexpr CGFloat kSecondRowBottom = 65;

  using UIView::UIView;

  std::shared_ptr<DishesListTopViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<DishesListTopViewDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<UIButton>& backButton() const { return backButton_; }
  const std::shared_ptr<SearchImageView>& searchImageView() const { return searchImageView_; }
  const std::shared_ptr<UIButton>& categoryButton() const { return categoryButton_; }
  const std::shared_ptr<UIButton>& sortButton() const { return sortButton_; }

 protected:
  void setUp() override;

 private:
  void goBackViewControllerAction();
  void clickCategoryButtonDelegateAaction();
  void clickSortButtonDelegateAaction();

  std::weak_ptr<DishesListTopViewDelegate> delegate_;
  std::shared_ptr<UIButton> backButton_;
  std::shared_ptr<SearchImageView> searchImageView_;
  std::shared_ptr<UIButton> categoryButton_;
  std::shared_ptr<UIButton> sortButton_;
};
