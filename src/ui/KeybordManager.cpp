/*
 * Runs the bar above the keyboard from two streams of notifications. The program's own ones say
 * which field is being edited and which root object goes with it; the platform's ones move the bar
 * with the keyboard. The first must therefore arrive before the keyboard shows, since a show
 * without a remembered field hides the bar. Hiding the keyboard clears the field and the root
 * object and sets the flag again, so what was announced lasts for one appearance of the keyboard.
 */
#include "ui/KeybordManager.h"

#include <nlohmann/json.hpp>

#include "base/TLAppDelegate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIWindow.h"

namespace {

std::shared_ptr<UIWindow> delegateWindow() {
  auto app = TLAppDelegate::shared();
  return app ? app->window() : nullptr;
}

// The object test comes first because value() throws on JSON that is not an object; a missing
// duration counts as 0.
double durationOf(const NSNotification& n) {
  return n.userInfo().is_object() ? n.userInfo().value(UIKeyboardAnimationDurationUserInfoKey, 0.0)
                                  : 0.0;
}

}  // namespace

// The bar is built in didMake, not in the constructor, because buildBar takes weak references to
// the manager and these need an object that is already shared.
std::shared_ptr<KeybordManager> KeybordManager::sharedKeybordManager() {
  static platform::SharedObject<KeybordManager> slot({
      .stage = platform::SharedObjectStage::Manager,
      .didMake = [](KeybordManager& made) { made.buildBar(); },
  });
  return slot.get();
}

// The flag is cleared before the post and stays cleared until the keyboard next hides, so the
// keyboard this field brings up finds the bar switched off.
void KeybordManager::announceEditing(const std::shared_ptr<NSObject>& field) {
  sharedKeybordManager()->shouldShowBar(false);
  NSNotificationCenter::defaultCenter().postNotificationName(kWillShowNotification, field);
}

KeybordManager::KeybordManager() = default;

KeybordManager::~KeybordManager() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void KeybordManager::buildBar() {
  const CGRect screen = UIScreen::mainScreen()->bounds();
  toolBar_ =
      UIView::make<UIToolbar>(CGRectMake(0, screen.size.height, screen.size.width, kBarHeight));
  // The phone's bar style 2: black and translucent.
  toolBar_->setBarStyle(UIBarStyle::Black);
  toolBar_->setTranslucent(true);
  std::weak_ptr<KeybordManager> weak = weakSelf<KeybordManager>();
  auto cancel =
      std::make_shared<UIBarButtonItem>(kCancelTitle, UIBarButtonItemStyle::Plain, weak,
                                        platform::weakBind(this, &KeybordManager::cancelAction));
  cancel->setWidth(60);
  auto confirm =
      std::make_shared<UIBarButtonItem>(kConfirmTitle, UIBarButtonItemStyle::Plain, weak,
                                        platform::weakBind(this, &KeybordManager::confimAction));
  confirm->setWidth(60);
  // The flexible space takes up the spare width and so pushes the two buttons to opposite ends.
  toolBar_->setItems(
      {cancel, std::make_shared<UIBarButtonItem>(UIBarButtonSystemItem::FlexibleSpace), confirm});
  // Without a window yet the bar stays unattached, and keyboardWillShow adds it later.
  if (auto window = delegateWindow()) window->addSubview(toolBar_);
}

void KeybordManager::startNotification() {
  auto& center = NSNotificationCenter::defaultCenter();
  std::weak_ptr<KeybordManager> weak = weakSelf<KeybordManager>();
  using platform::weakBind;
  center.addObserver(weak, kWillShowNotification,
                     weakBind(this, &KeybordManager::keyboardWillShowWithInput));
  center.addObserver(weak, kWillHideNotification,
                     weakBind(this, &KeybordManager::keyboardWillHideWithInput));
  center.addObserver(weak, UIKeyboardWillShowNotification,
                     weakBind(this, &KeybordManager::keyboardWillShow));
  center.addObserver(weak, UIKeyboardWillHideNotification,
                     weakBind(this, &KeybordManager::keyboardWillHide));
}

void KeybordManager::stopNotification() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void KeybordManager::textFieldResignFirstResponder() {
  // The local copy keeps the field alive during the call: resigning can lead to keyboardWillHide,
  // which drops textField_.
  if (auto field = textField_) field->resignFirstResponder();
}

void KeybordManager::keyboardWillShowWithInput(const NSNotification& notification) {
  // An object that is no responder casts to null, which keyboardWillShow treats as no field.
  textField_ = std::dynamic_pointer_cast<UIResponder>(notification.object());
  // Dropped first, so that a field announced without a root object does not inherit the previous
  // one's.
  rootObject_.reset();
  const auto& info = notification.userInfo();
  // Each level is checked before it is indexed, since operator[] on constant JSON must not be
  // given a missing key.
  if (info.is_object() && info.contains(kDataKey) && info[kDataKey].is_object() &&
      info[kDataKey].contains(kRootObjectKey)) {
    rootObject_ = std::make_unique<nlohmann::json>(info[kDataKey][kRootObjectKey]);
  }
}

void KeybordManager::keyboardWillHideWithInput(const NSNotification&) {
  textFieldResignFirstResponder();
}

void KeybordManager::keyboardWillShow(const NSNotification& notification) {
  const CGFloat keyboardHeight =
      platform::Keyboard::frameFromUserInfo(notification.userInfo(), UIKeyboardFrameEndUserInfoKey)
          .size.height;
  const double duration = durationOf(notification);
  auto window = delegateWindow();
  if (!toolBar_->superview() && window) window->addSubview(toolBar_);
  if (!textField_) shouldShowBar_ = false;
  if (auto host = toolBar_->superview()) host->bringSubviewToFront(toolBar_);
  toolBar_->setHidden(!shouldShowBar_);
  const CGFloat screenHeight = UIScreen::mainScreen()->bounds().size.height;
  UIViewAnimation::animateWithDuration(
      duration, platform::weakBind(toolBar_, [screenHeight, keyboardHeight](UIToolbar& bar) {
        CGRect f = bar.frame();
        // On a screen 800 high with a keyboard of 300 the bar goes to 800 - 300 - 40 = 460, so its
        // lower edge meets the keyboard's top at 500.
        f.origin.y = screenHeight - keyboardHeight - kBarHeight;
        bar.setFrame(f);
      }));
}

void KeybordManager::keyboardWillHide(const NSNotification& notification) {
  const CGFloat screenHeight = UIScreen::mainScreen()->bounds().size.height;
  UIViewAnimation::animateWithDuration(
      durationOf(notification),
      platform::weakBind(toolBar_,
                         [screenHeight](UIToolbar& bar) {
                           CGRect f = bar.frame();
                           f.origin.y = screenHeight;
                           // The bar is hidden only in the completion block, so that the slide
                           // down stays visible.
                           bar.setFrame(f);
                         }),
      platform::weakBind(toolBar_, [](UIToolbar& bar) { bar.setHidden(true); }));
  shouldShowBar_ = true;
  textField_.reset();
  rootObject_.reset();
}

void KeybordManager::announce(const char* name) {
  // Without a root object nothing is posted, and the buttons merely end the editing.
  if (!rootObject_) return;
  NSNotificationCenter::defaultCenter().postNotificationName(
      name, nullptr, nlohmann::json{{kRootObjectKey, *rootObject_}});
}

void KeybordManager::cancelAction() {
  // Announced before resigning, because the keyboard's hiding clears the root object and announce
  // would then stay silent. confimAction keeps the same order.
  announce(kCancelNotification);
  textFieldResignFirstResponder();
}

void KeybordManager::confimAction() {
  announce(kConfimNotification);
  textFieldResignFirstResponder();
}
