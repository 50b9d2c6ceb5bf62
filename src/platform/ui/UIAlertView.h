// UIAlertView: a centred box with a title, a message, optional text
// inputs and buttons, over the key window.
//
// Button indexes are the phone's: the cancel button (when given) is 0 and
// the other buttons follow in order; without one, the first other button
// is 0 and cancelButtonIndex() is -1. Buttons added later come after them.
// A tap reports clickedButtonAtIndex, then willDismiss at once and
// didDismiss when the fade (kFadeDuration) has run on the run loop's
// clock. The text-input styles give one field (plain or secure) or a login
// and a secure password field; the first takes the keyboard when shown.
//
// Ownership: shared; kept by its window while shown; the delegate is held
// weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertOverlayView.h"

class UIAlertView;
class UILabel;
class UITextField;

enum class UIAlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

class UIAlertViewDelegate : public platform::AlertOverlayDelegate<UIAlertView> {
 public:
  // Asked when shown and after each edit of a text input; none counts as yes.
  virtual std::optional<bool> shouldEnableFirstOtherButton(UIAlertView&) { return std::nullopt; }
};

class UIAlertView : public platform::DelegatingAlertOverlay<UIAlertView, UIAlertViewDelegate> {
 public:
  static constexpr double kFadeDuration = 0.2;
  // The dimmed overlay, for scripts and tests.
  static constexpr const char* kOverlayId = "alertOverlay";

  explicit UIAlertView(Key key);
  // An empty cancel title means no cancel button.
  UIAlertView(Key key, std::string title, std::string message,
              const std::weak_ptr<UIAlertViewDelegate>& delegate, std::string cancelButtonTitle,
              std::vector<std::string> otherButtonTitles);
  ~UIAlertView() override;

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const std::string& message() const { return message_; }
  void setMessage(std::string message) { message_ = std::move(message); }
  // -1 without other buttons.
  int firstOtherButtonIndex() const;

  void setAlertViewStyle(UIAlertViewStyle style);
  // 0 for the single field or the login, 1 for the password; null when the
  // style has no such field.
  std::shared_ptr<UITextField> textFieldAtIndex(int index) const;

  // On the key window.
  void show();

  void layoutSubviews() override;

 protected:
  void buildContent() override;

 private:
  void updateFirstOtherButton();

  std::string title_;
  std::string message_;
  UIAlertViewStyle style_ = UIAlertViewStyle::Default;
  std::vector<std::shared_ptr<UITextField>> fields_;
  std::shared_ptr<UIView> box_;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UILabel> messageLabel_;
};
