/*
 * Lets a tap on a controller's view close the keyboard, with the tap recognizer attached just
 * while the keyboard is up so that it does not take part in touches at other times.
 */
#include "ui/UIViewControllerDismissKeyboard.h"

#include <memory>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

void setupForDismissKeyboard(UIViewController& controller) {
  using platform::weakBind;
  auto weak = controller.weakSelf<UIViewController>();
  // Both observers capture this one recognizer, so hiding removes exactly what showing added.
  auto tap =
      std::make_shared<UITapGestureRecognizer>(weak, weakBind(weak, &tapAnywhereToDismissKeyboard));
  auto& center = NSNotificationCenter::defaultCenter();
  // Registered under the controller: they end when it goes.
  center.addObserver(
      weak, UIKeyboardWillShowNotification,
      weakBind(weak, [tap](UIViewController& self) { self.view()->addGestureRecognizer(tap); }));
  center.addObserver(
      weak, UIKeyboardWillHideNotification,
      weakBind(weak, [tap](UIViewController& self) { self.view()->removeGestureRecognizer(tap); }));
}

void tapAnywhereToDismissKeyboard(UIViewController& controller) {
  // True makes the field give up focus even if it would refuse.
  controller.view()->endEditing(true);
}
