// UIActionSheet: a list of choices rising from the bottom of the window.
//
// Button indexes are the phone's: the destructive button (when given) is
// 0, the other buttons follow in order, the cancel button (when given)
// comes last; buttons added later go after it. A tap reports
// clickedButtonAtIndex, then willDismiss at once and didDismiss when the
// slide (kSlideDuration) has run on the run loop's clock.
//
// Ownership: shared; kept by its window while shown; the delegate is held
// weakly. Thread: main.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertOverlayView.h"

class UIActionSheet;
class UILabel;

enum class UIActionSheetStyle { Automatic, Default, BlackTranslucent, BlackOpaque };

class UIActionSheetDelegate : public platform::AlertOverlayDelegate<UIActionSheet> {};

class UIActionSheet
    : public platform::DelegatingAlertOverlay<UIActionSheet, UIActionSheetDelegate> {
 public:
  static constexpr double kSlideDuration = 0.3;
  // The dimmed overlay, for scripts and tests.
  static constexpr const char* kOverlayId = "actionSheetOverlay";

  explicit UIActionSheet(Key key);
  // Empty titles mean no such button.
  UIActionSheet(Key key, std::string title, const std::weak_ptr<UIActionSheetDelegate>& delegate,
                std::string cancelButtonTitle, std::string destructiveButtonTitle,
                std::vector<std::string> otherButtonTitles);
  ~UIActionSheet() override;

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  // -1 when there is none.
  int destructiveButtonIndex() const { return destructiveButtonIndex_; }

  // In `view`'s window (the key window when it has none).
  void showInView(const std::shared_ptr<UIView>& view);

  void layoutSubviews() override;

 protected:
  void buildContent() override;

 private:
  std::string title_;
  int destructiveButtonIndex_ = -1;
  UIActionSheetStyle style_ = UIActionSheetStyle::Automatic;
  std::shared_ptr<UIView> group_;
  std::shared_ptr<UIView> cancelGroup_;
  std::shared_ptr<UILabel> titleLabel_;
};
