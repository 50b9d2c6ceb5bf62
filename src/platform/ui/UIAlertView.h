// UIAlertView: a centred box with a title, a message and buttons, over the
// key window.
//
// Button indexes are the phone's: the cancel button (when given) is 0 and
// the other buttons follow in order; without one, the first other button
// is 0 and cancelButtonIndex() is -1. Buttons added later come after them.
// A tap reports clickedButtonAtIndex, then willDismiss at once and
// didDismiss when the fade (kFadeDuration) has run on the run loop's
// clock.
//
// Ownership: shared; kept by its window while shown; the delegate is held
// weakly. Thread: main.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertOverlayView.h"

class UIAlertView;
class UILabel;

class UIAlertViewDelegate : public platform::AlertOverlayDelegate<UIAlertView> {};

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

  // On the key window.
  void show();

  void layoutSubviews() override;

 protected:
  void buildContent() override;

 private:
  std::string title_;
  std::string message_;
  std::shared_ptr<UIView> box_;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UILabel> messageLabel_;
};
