#include "ui/UIViewControllerDismissKeyboard.h"

#include <memory>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

void setupForDismissKeyboard(UIViewController& controller) {
  auto weak = controller.weakSelf<UIViewController>();
  auto tap = std::make_shared<UITapGestureRecognizer>(weak, [weak](UIGestureRecognizer&) {
    if (auto self = weak.lock()) tapAnywhereToDismissKeyboard(*self);
  });
  auto& center = NSNotificationCenter::defaultCenter();
  // Registered under the controller: they end when it goes.
  center.addObserver(weak, UIKeyboardWillShowNotification, [weak, tap](const NSNotification&) {
    if (auto self = weak.lock()) self->view()->addGestureRecognizer(tap);
  });
  center.addObserver(weak, UIKeyboardWillHideNotification, [weak, tap](const NSNotification&) {
    if (auto self = weak.lock()) self->view()->removeGestureRecognizer(tap);
  });
}

void tapAnywhereToDismissKeyboard(UIViewController& controller) {
  controller.view()->endEditing(true);
}
