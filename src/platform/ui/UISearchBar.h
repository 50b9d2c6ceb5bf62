// UISearchBar: the platform's search bar: a one-line search field over a
// background, with a cancel button at its right end while
// showsCancelButton() is set. Its three views are its direct subviews, the
// background and the field of their own classes (UISearchBarBackground,
// UISearchBarTextField) as the phone names them, so a kit that restyles
// the bar finds them by class. Typing in the field reports the whole text
// to the delegate (textDidChange); the return key is the search button.
//
// The field is placed once, when the bar is made (the bar's width less 8
// points on each side); the background and the cancel button follow the
// bar's size.
//
// Ownership: shared like any view; the delegate is held weakly. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIView.h"

class UIButton;
class UISearchBar;

class UISearchBarBackground : public UIImageView {
 public:
  using UIImageView::UIImageView;
};

class UISearchBarTextField : public UITextField {
 public:
  using UITextField::UITextField;
};

class UISearchBarDelegate {
 public:
  virtual ~UISearchBarDelegate() = default;
  virtual void textDidChange(UISearchBar&, const std::string& /*searchText*/) {}
  virtual void searchBarSearchButtonClicked(UISearchBar&) {}
  virtual void searchBarCancelButtonClicked(UISearchBar&) {}
};

class UISearchBar : public UIView {
 public:
  static constexpr CGFloat kDefaultHeight = 44;
  static constexpr CGFloat kCancelButtonWidth = 60;
  static constexpr const char* kDefaultCancelTitle = "Cancel";

  explicit UISearchBar(Key key, const CGRect& frame = {});
  ~UISearchBar() override;

  void setUp() override;
  void layoutSubviews() override;

  // The field's text; setText is the program's change and tells no one.
  const std::string& text() const;
  void setText(std::string text);
  const std::string& placeholder() const;
  void setPlaceholder(std::string placeholder);
  bool showsCancelButton() const { return showsCancelButton_; }
  void setShowsCancelButton(bool shows);
  std::shared_ptr<UISearchBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<UISearchBarDelegate>& delegate) { delegate_ = delegate; }

  // The field and the cancel button, as made (the field stays the bar's
  // even when a kit has moved it).
  const std::shared_ptr<UISearchBarTextField>& searchField() const { return field_; }
  const std::shared_ptr<UIButton>& cancelButton() const { return cancelButton_; }

 private:
  void fieldChanged();
  void searchButtonClicked();
  void cancelButtonClicked();

  std::shared_ptr<UISearchBarBackground> background_;
  std::shared_ptr<UISearchBarTextField> field_;
  std::shared_ptr<UIButton> cancelButton_;
  bool showsCancelButton_ = false;
  std::weak_ptr<UISearchBarDelegate> delegate_;
};
