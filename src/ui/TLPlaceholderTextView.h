// TLPlaceholderTextView: a multi-line text view that draws a grey
// placeholder while it is empty. The flag that says whether to draw it
// follows typing (this view's own text-did-change notification), setText
// and setPlaceholder; only a change of the flag asks for a redraw.
//
// Ownership: shared like any view, made by initWithFrame; it observes its
// own notifications, which end when it goes. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITextView.h"

class UIColor;

class TLPlaceholderTextView : public UITextView {
 public:
  static constexpr const char* kPlaceholderColor = "#bbbbbb";

  static std::shared_ptr<TLPlaceholderTextView> initWithFrame(const CGRect& frame);
  using UITextView::UITextView;
  ~TLPlaceholderTextView() override;

  // Hides the platform's setText, which says nothing about the change: call
  // it on this class for the placeholder to follow.
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);
  const std::shared_ptr<UIColor>& placeholderColor() const { return placeholderColor_; }
  // Shows at the next drawing pass; asks for none.
  void setPlaceholderColor(std::shared_ptr<UIColor> color) { placeholderColor_ = std::move(color); }
  bool shouldDrawPlaceholder() const { return shouldDrawPlaceholder_; }

  void hideKeyBoard();
  void drawRect(CGContext& context, const CGRect& rect) override;

 private:
  void initialize();
  void updateShouldDrawPlaceholder();

  std::string placeholder_;
  std::shared_ptr<UIColor> placeholderColor_;
  bool shouldDrawPlaceholder_ = true;
};
