// The goods shop's bars and search widgets:
// - FruitListTopView: back and a search entry that only looks like a field
//   (a tap on it asks the owner to start searching); searLabel shows the
//   word searched;
// - FruitListSearthTopView: the bar shown while searching, a SearchView and
//   "取消";
// - SearchView: the search field on its grey ground; it neither checks the
//   text nor dismisses the keyboard, and sends the search key's message even
//   for an empty field;
// - SearchImageView: an empty search box the dish list's bar places.
// Every delegate is optional and held weakly; a view without one swallows
// its touches.
//
// Ownership: views (UIView::make with their frame), owned by their screen.
// Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UITextField.h"
#include "platform/ui/UIView.h"

class UIButton;
class UILabel;

// Adopted by the goods bar, whose search entry's tap it names, and by the
// dish list's bar, whose empty search box never sends it.
class SearchImageViewDelegate {
 public:
  virtual ~SearchImageViewDelegate() = default;
  virtual void tapSearchImageViewButtonAction() {}
};

// The shape the dish list's bar shares; the goods bar sends only the first
// and the fourth.
class FruitListTopViewDelegate {
 public:
  virtual ~FruitListTopViewDelegate() = default;
  virtual void goBackByNavigation() {}
  virtual void cliceSalesButtonDelegateAction() {}
  virtual void clicePriceButtonDelegateAction() {}
  virtual void cliceFakeSearchViewDelegateAction() {}
  virtual void cliceFruitPutawayTimeButtonDelegateAction() {}
  virtual void clickCategoryButtonDelegateAaction() {}
  virtual void clickSortButtonDelegateAaction() {}
};

class FruitListTopView : public UIView, public SearchImageViewDelegate {
 public:
  static constexpr const char* kPlaceholder = "请输入商品名称";

  using UIView::UIView;

  std::shared_ptr<FruitListTopViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<FruitListTopViewDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<UILabel>& searLabel() const { return searLabel_; }

  // The search entry's tap: asks the delegate to start searching.
  void tapSearchImageViewButtonAction() override;

 protected:
  void setUp() override;

 private:
  void goBackViewControllerAction();

  std::weak_ptr<FruitListTopViewDelegate> delegate_;
  std::shared_ptr<UILabel> searLabel_;
};

class SearchViewDelegate {
 public:
  virtual ~SearchViewDelegate() = default;
  virtual void textFieldBeginEditingDelegateAction() {}
  virtual void textFieldTapSearchDelegateAction() {}
};

class SearchView : public UIView, public UITextFieldDelegate {
 public:
  using UIView::UIView;

  std::shared_ptr<SearchViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<SearchViewDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<UITextField>& searchTextField() const { return searchTextField_; }

  std::optional<bool> textFieldShouldBeginEditing(UITextField&) override;
  std::optional<bool> textFieldShouldReturn(UITextField&) override;

 protected:
  void setUp() override;

 private:
  std::weak_ptr<SearchViewDelegate> delegate_;
  std::shared_ptr<UITextField> searchTextField_;
};

class FruitListSearthTopViewDelegate {
 public:
  virtual ~FruitListSearthTopViewDelegate() = default;
  virtual void clickCancelButtonDelegateAction() {}
  virtual void textFieldBeginEditingDelegateOfDelegateAction() {}
  virtual void textFieldTapSearchDelegateOfDelegateAction() {}
};

class FruitListSearthTopView : public UIView, public SearchViewDelegate {
 public:
  using UIView::UIView;

  std::shared_ptr<FruitListSearthTopViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<FruitListSearthTopViewDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<SearchView>& searchView() const { return searchView_; }
  const std::shared_ptr<UIButton>& cancelButton() const { return cancelButton_; }

  void textFieldBeginEditingDelegateAction() override;
  void textFieldTapSearchDelegateAction() override;

 protected:
  void setUp() override;

 private:
  void cancelAction();

  std::weak_ptr<FruitListSearthTopViewDelegate> delegate_;
  std::shared_ptr<SearchView> searchView_;
  std::shared_ptr<UIButton> cancelButton_;
};

// Builds nothing and answers no touch; its label slot stays empty.
class SearchImageView : public UIView {
 public:
  using UIView::UIView;

  std::shared_ptr<SearchImageViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<SearchImageViewDelegate>& d) { delegate_ = d; }
  const std::shared_ptr<UILabel>& searLabel() const { return searLabel_; }

 private:
  std::weak_ptr<SearchImageViewDelegate> delegate_;
  std::shared_ptr<UILabel> searLabel_;
};
