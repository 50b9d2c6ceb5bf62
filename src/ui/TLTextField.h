// TLTextField: the forms' one-line field: rounded "login_bg.png" background,
// grey text, 13-point margin views, a clear button while editing and a Done
// key that closes the keyboard on its own. No font is set: screens that need
// one other than the platform's set it themselves.
//
// Ownership: shared like any view, made by initWithFrame. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UITextField.h"

class TLTextField : public UITextField {
 public:
  static constexpr const char* kTextColor = "#686868";
  static constexpr const char* kBackgroundImage = "login_bg.png";
  static constexpr CGFloat kMarginWidth = 13;

  static std::shared_ptr<TLTextField> initWithFrame(const CGRect& frame);
  using UITextField::UITextField;

  void hideKeyBoard();
  // Always 0; kept for callers that ask.
  CGFloat getBottomDistanceInDelegate() const { return 0; }
};
