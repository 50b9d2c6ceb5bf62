// WNMessageTextView: the chat's input box, a multi-line text view that draws
// a grey placeholder while it is empty. The message tool bar makes one,
// reads its fitted height to grow, and empties it after each send through
// this class's own setText (the platform's says nothing, so the placeholder
// would stay hidden until the next redraw without it).
//
// Ownership: shared like any view, made with UIView::make (setUp observes
// its own text-did-change notification, which ends when it goes).
// Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITextView.h"

class UIColor;

class WNMessageTextView : public UITextView {
 public:
  static constexpr const char* kPlaceHolderTextColor = "#aaaaaa";
  // The fitted height of one line (the insets are set to give it).
  static constexpr CGFloat kOneLineHeight = 36;

  WNMessageTextView(Key key, const CGRect& frame) : UITextView(key, frame) {}
  ~WNMessageTextView() override;
  void setUp() override;

  // 33 on a phone, 109 on any other kind of device.
  static int maxCharactersPerLine();
  // UTF-16 length / maxCharactersPerLine + 1.
  static int numberOfLinesForMessage(const std::string& text);
  int numberOfLinesOfText() const { return numberOfLinesForMessage(text()); }

  const std::string& placeHolder() const { return placeHolder_; }
  // Above maxCharactersPerLine units: the whole characters within 8 fewer
  // units, trimmed, then "...".
  void setPlaceHolder(const std::string& placeHolder);
  const std::shared_ptr<UIColor>& placeHolderTextColor() const { return placeHolderTextColor_; }
  void setPlaceHolderTextColor(std::shared_ptr<UIColor> color);

  // The platform's, then a redraw so the placeholder shows or hides at once.
  void setText(std::string text);
  void setFont(std::shared_ptr<UIFont> font);
  void setTextAlignment(NSTextAlignment alignment);

  // Whether the placeholder is drawn now.
  bool showsPlaceHolder() const { return text().empty() && !placeHolder_.empty(); }
  void drawRect(CGContext& context, const CGRect& rect) override;

 private:
  std::string placeHolder_;
  std::shared_ptr<UIColor> placeHolderTextColor_;
};
