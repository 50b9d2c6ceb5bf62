// VQTextView: a multi-line text view that shows its placeholder as its own
// text, in the placeholder colour, while it is empty and not being edited.
// Editing clears the placeholder; ending with an empty text brings it back.
// text() reads "" while the placeholder shows. Nothing in the app makes one;
// it belongs to the chat's kit.
//
// Ownership: shared like any view; it observes its own editing
// notifications while it lives. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITextView.h"

class UIColor;

class VQTextView : public UITextView {
 public:
  explicit VQTextView(Key key);
  VQTextView(Key key, const CGRect& frame);
  ~VQTextView() override;

  void setUp() override;

  const std::string& placeholder() const { return placeholder_; }
  // Stores it, then shows it at once when the view is empty.
  void setPlaceholder(std::string placeholder);
  const std::shared_ptr<UIColor>& placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(std::shared_ptr<UIColor> color);
  // The colour of real text.
  const std::shared_ptr<UIColor>& contentColor() const { return contentColor_; }
  void setTextColor(std::shared_ptr<UIColor> color);
  // Only a non-empty text is taken, in the content colour.
  void setText(const std::string& text);
  // "" while the placeholder shows.
  std::string text() const;
  bool editing() const { return editing_; }

  void startEditing();
  void finishEditing();

 private:
  bool showsPlaceholder() const;

  std::string placeholder_;
  std::shared_ptr<UIColor> placeholderColor_;
  std::shared_ptr<UIColor> contentColor_;
  bool editing_ = false;
};
