// SetPasswordView: an empty view kept from an earlier design of the
// payment-password setting; the sheet (DealCipherView) does that work. Its
// initialiser takes a title and a frame and uses neither: the view has no
// content and a zero frame. Nothing makes one.
//
// Ownership: a view, owned by its superview. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

class SetPasswordView : public UIView {
 public:
  explicit SetPasswordView(Key key) : UIView(key) {}

  static std::shared_ptr<SetPasswordView> initWithTitle(const std::string& title,
                                                        const CGRect& fram);
};
