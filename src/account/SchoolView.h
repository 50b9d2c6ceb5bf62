// SchoolView: the framed one-line form field of the account and campus
// forms, in two modes. In picker mode (the default) its text is read-only
// and shows a down arrow: a tap anywhere on the field asks the delegate to
// offer a choice (showDetail with the field's uniqId), and the owner writes
// the chosen name into nameField. In edit mode the same frame holds an
// ordinary editable text field, which is widened over the arrow's place.
//
// The arrow shows until an owner sets showArrow, although the property
// starts false. keyBoardType is only stored: owners set the keyboard on
// nameField themselves.
//
// Ownership: a view (UIView::make with a frame), owned by its form; the
// delegate is weak. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIView.h"

class UIImageView;

class SchoolViewDelegate {
 public:
  virtual ~SchoolViewDelegate() = default;
  // The field was tapped; `uniqId` is its tag (none when unset). An override
  // answers {}; the default answers none, as a delegate without the method.
  virtual std::optional<std::monostate> showDetail(const std::optional<std::string>& /*uniqId*/) {
    return std::nullopt;
  }
};

class SchoolView : public UIView, public UIGestureRecognizerDelegate, public UITextFieldDelegate {
 public:
  static constexpr const char* kBackgroundImage = "schoolview_bg.png";
  static constexpr const char* kArrowImage = "down_arrow_icon.png";
  static constexpr const char* kTextColor = "#252525";
  static constexpr const char* kPlaceholderColor = "#bbbbbb";
  // The text field is this much narrower than the field in picker mode, and
  // in edit mode.
  static constexpr CGFloat kPickerInset = 80;
  static constexpr CGFloat kEditInset = 25;

  SchoolView(Key key, const CGRect& frame);
  ~SchoolView() override;
  void setUp() override;

  bool showArrow() const { return showArrow_; }
  void setShowArrow(bool show);
  bool canEdit() const { return canEdit_; }
  // Picker mode (false): the text takes no touches and is the field's width
  // - 80; edit mode: it takes touches and is the width - 25.
  void setCanEdit(bool edit);

  const std::shared_ptr<UIImageView>& arrowView() const { return arrowView_; }
  void setArrowView(std::shared_ptr<UIImageView> view) { arrowView_ = std::move(view); }
  const std::shared_ptr<UITextField>& nameField() const { return nameField_; }
  void setNameField(std::shared_ptr<UITextField> field) { nameField_ = std::move(field); }
  // Sets nameField's placeholder in the field's placeholder colour.
  void setPlaceholder(const std::string& text);

  std::shared_ptr<SchoolViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<SchoolViewDelegate>& delegate) { delegate_ = delegate; }
  const std::optional<std::string>& uniqId() const { return uniqId_; }
  void setUniqId(std::optional<std::string> id) { uniqId_ = std::move(id); }
  UIKeyboardType keyBoardType() const { return keyBoardType_; }
  void setKeyBoardType(UIKeyboardType type) { keyBoardType_ = type; }

  // A tap anywhere on the field: showDetail to the delegate, if it answers.
  void tapAction();
  void hideKeyBoard();

  std::optional<bool> textFieldShouldBeginEditing(UITextField& field) override;
  std::optional<bool> textFieldShouldEndEditing(UITextField& field) override;
  std::optional<bool> textFieldShouldReturn(UITextField& field) override;

 private:
  std::shared_ptr<UIImageView> arrowView_;
  std::shared_ptr<UITextField> nameField_;
  std::weak_ptr<SchoolViewDelegate> delegate_;
  std::optional<std::string> uniqId_;
  UIKeyboardType keyBoardType_ = UIKeyboardType::Default;
  bool showArrow_ = false;
  bool canEdit_ = false;
};
