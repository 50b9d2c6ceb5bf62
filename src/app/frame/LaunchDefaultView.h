// LaunchDefaultView: the splash of the launch sequence, the launch image of
// the screen's size over the whole view. A repeating 0.75-second timer,
// started when the view is made, flips an eye flag at each tick (which
// changes nothing on screen: both eyes are the same picture); at the third
// tick, 2.25 seconds after the view was made, the timer stops for good and
// the delegate hears launchFinish, once.
//
// Ownership: a view (UIView::make); the launch manager holds it while the
// sequence runs and the key window while it shows. The delegate is weak;
// the timer holds the view weakly and is stopped when the view goes away.
// Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

class NSTimer;

class LaunchDefaultViewDelegate {
 public:
  virtual ~LaunchDefaultViewDelegate() = default;
  virtual void launchFinish() {}
};

class LaunchDefaultView : public UIView {
 public:
  static constexpr double kTickInterval = 0.75;
  // The splash ends at the first tick past this time.
  static constexpr double kShowTime = 1.5;

  LaunchDefaultView(Key key, const CGRect& frame);
  ~LaunchDefaultView() override;

  // The launch image of the main screen's size and the device kind.
  static std::string launchImageName();

  std::shared_ptr<LaunchDefaultViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<LaunchDefaultViewDelegate>& delegate) {
    delegate_ = delegate;
  }
  // Stops and drops the timer.
  void stopAnimating();
  bool isAnimating() const { return timer_ != nullptr; }
  bool isCloseEye() const { return isCloseEye_; }
  int retryCount() const { return retryCount_; }

  void drawRect(CGContext& context, const CGRect& rect) override;

 protected:
  void setUp() override;

 private:
  void tick();

  bool isCloseEye_ = false;
  int retryCount_ = 0;
  std::shared_ptr<NSTimer> timer_;
  std::weak_ptr<LaunchDefaultViewDelegate> delegate_;
};
