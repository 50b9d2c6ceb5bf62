// KeybordManager (spelled as the app spells it): a thin "取消"/"完成" bar
// above the keyboard while a field announced through the program's own
// "KeyboardWillShowNotification" is edited; either button resigns it.
//
// The manager listens only after startNotification, which the app never
// sends: its bar then stays just below the screen and screens only set its
// flag. The program's notification names are kept apart from the
// platform's keyboard notifications.
//
// The root object announced with cancel and confirm travels as a value:
// notification objects here are shared objects, while the screens' user
// info is a JSON dictionary, so it goes under kRootObjectKey in the user
// info of the posted notification.
//
// Ownership: one shared manager (a platform::SharedObject), which builds its
// bar when made; the app delegate's window holds the bar. Thread: main.
#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/NSObject.h"

class NSNotification;
class UIResponder;
class UIToolbar;

class KeybordManager : public NSObject {
 public:
  static constexpr const char* kWillShowNotification = "KeyboardWillShowNotification";
  static constexpr const char* kWillHideNotification = "KeyboardWillHideNotification";
  static constexpr const char* kCancelNotification = "KeyboardCancelNotification";
  static constexpr const char* kConfimNotification = "KeyboardConfimNotification";
  static constexpr const char* kDataKey = "data";
  static constexpr const char* kRootObjectKey = "keyboardRootObject";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kConfirmTitle = "完成";
  static constexpr double kBarHeight = 40;

  // Made on first use; its bar joins the app delegate's window then.
  static std::shared_ptr<KeybordManager> sharedKeybordManager();
  // What a form does before one of its fields is edited: no bar, and
  // kWillShowNotification posted with the field as object.
  static void announceEditing(const std::shared_ptr<NSObject>& field);
  KeybordManager();
  ~KeybordManager() override;

  void shouldShowBar(bool show) { shouldShowBar_ = show; }
  bool showsBar() const { return shouldShowBar_; }
  void startNotification();
  void stopNotification();
  void textFieldResignFirstResponder();
  void cancelAction();
  void confimAction();

  const std::shared_ptr<UIToolbar>& toolBar() const { return toolBar_; }
  const std::shared_ptr<UIResponder>& textField() const { return textField_; }

 private:
  void buildBar();
  void keyboardWillShowWithInput(const NSNotification& notification);
  void keyboardWillHideWithInput(const NSNotification& notification);
  void keyboardWillShow(const NSNotification& notification);
  void keyboardWillHide(const NSNotification& notification);
  void announce(const char* name);

  std::shared_ptr<UIToolbar> toolBar_;
  std::shared_ptr<UIResponder> textField_;
  std::unique_ptr<nlohmann::json> rootObject_;
  bool shouldShowBar_ = false;
};
