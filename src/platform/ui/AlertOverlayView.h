// platform::AlertOverlayView: what alerts and action sheets share. A
// titled list of buttons shown as an overlay covering the window (so it
// takes every touch), with its texts as labels and buttons in the window's
// view tree, where a UI driver finds them.
//
// A tap on a button reports the click, then dismisses with that button's
// index: will-dismiss at once, did-dismiss when the fade has run on the
// run loop's clock. Overlays shown while another is up go in front of it.
// Tests and the UI driver answer them by button title with
// tapButtonInFrontmostOverlayForTesting().
//
// AlertOverlayDelegate and DelegatingAlertOverlay give alerts and sheets
// one delegate shape: the concrete overlay names its delegate type, which
// is held weakly and hears every event with the overlay itself.
//
// Ownership: shared; while shown an overlay is kept by the window and by
// the list of visible overlays; its delegate is held weakly. Thread: main.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"

class UIButton;
class UIWindow;

namespace platform {

class AlertOverlayView : public UIView {
 public:
  ~AlertOverlayView() override;

  // Returns the new button's index.
  int addButtonWithTitle(std::string title);
  int numberOfButtons() const { return static_cast<int>(titles_.size()); }
  // Empty for an index out of range.
  std::string buttonTitleAtIndex(int index) const;
  // -1 when there is none.
  int cancelButtonIndex() const { return cancelButtonIndex_; }

  bool isVisible() const { return visible_ && window(); }
  // Dismisses as the program's choice: no click is reported.
  void dismissWithClickedButtonIndex(int index, bool animated);

  // Front last.
  static std::vector<std::shared_ptr<AlertOverlayView>> visibleOverlaysForTesting();
  // Taps the button titled `title` as a finger would; false when this
  // overlay is not shown or has no enabled button with that title.
  bool tapButtonWithTitleForTesting(const std::string& title);
  // The same on the frontmost alert or sheet.
  static bool tapButtonInFrontmostOverlayForTesting(const std::string& title);
  // Takes every overlay down without telling anyone.
  static void resetForTesting();

 protected:
  explicit AlertOverlayView(Key key);

  // Adds the overlay in front of everything in `window` and builds its content.
  void presentInWindow(const std::shared_ptr<UIWindow>& window, double fadeDuration);
  // The buttons, made at presentation, one per title, by index.
  const std::vector<std::shared_ptr<UIButton>>& buttons() const { return buttons_; }
  // Subclasses build their texts and inputs (buttons already exist) and lay
  // everything out in layoutSubviews().
  virtual void buildContent() = 0;

  // Delegate relays.
  virtual void relayWillPresent() {}
  virtual void relayDidPresent() {}
  virtual void relayClicked(int) {}
  virtual void relayWillDismiss(int) {}
  virtual void relayDidDismiss(int) {}

  std::vector<std::string> titles_;
  int cancelButtonIndex_ = -1;
  double fadeDuration_ = 0.2;

 private:
  void buttonTapped(int index);
  void finishDismissal(int index);

  std::vector<std::shared_ptr<UIButton>> buttons_;
  bool visible_ = false;
};

// What an alert's or a sheet's delegate hears; every method has a default.
template <class Overlay>
class AlertOverlayDelegate {
 public:
  virtual ~AlertOverlayDelegate() = default;
  virtual void clickedButtonAtIndex(Overlay&, int /*buttonIndex*/) {}
  virtual void willPresent(Overlay&) {}
  virtual void didPresent(Overlay&) {}
  virtual void willDismissWithButtonIndex(Overlay&, int /*buttonIndex*/) {}
  virtual void didDismissWithButtonIndex(Overlay&, int /*buttonIndex*/) {}
};

// An overlay of type `Overlay` (the class deriving from this) whose events
// go to a weakly held `Delegate` (an AlertOverlayDelegate<Overlay>).
template <class Overlay, class Delegate>
class DelegatingAlertOverlay : public AlertOverlayView {
 public:
  std::shared_ptr<Delegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<Delegate>& delegate) { delegate_ = delegate; }

 protected:
  explicit DelegatingAlertOverlay(Key key) : AlertOverlayView(key) {}

  void relayWillPresent() override {
    if (auto d = delegate()) d->willPresent(self());
  }
  void relayDidPresent() override {
    if (auto d = delegate()) d->didPresent(self());
  }
  void relayClicked(int index) override {
    if (auto d = delegate()) d->clickedButtonAtIndex(self(), index);
  }
  void relayWillDismiss(int index) override {
    if (auto d = delegate()) d->willDismissWithButtonIndex(self(), index);
  }
  void relayDidDismiss(int index) override {
    if (auto d = delegate()) d->didDismissWithButtonIndex(self(), index);
  }

 private:
  Overlay& self() { return static_cast<Overlay&>(*this); }

  std::weak_ptr<Delegate> delegate_;
};

}  // namespace platform
