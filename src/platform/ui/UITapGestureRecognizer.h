// UITapGestureRecognizer: a discrete gesture of one or more taps, each with
// the required number of fingers, not moving far.
//
// The taps of a multiple tap must follow each other within a short time on
// the run loop's clock; otherwise the gesture fails.
//
// Ownership: held by its view. Thread: main.
#pragma once

#include <utility>
#include <vector>

#include "platform/ui/UIGestureRecognizer.h"

class UITapGestureRecognizer : public UIGestureRecognizer {
 public:
  using UIGestureRecognizer::UIGestureRecognizer;
  ~UITapGestureRecognizer() override;

  int numberOfTapsRequired() const { return tapsRequired_; }
  void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps; }
  int numberOfTouchesRequired() const { return touchesRequired_; }

  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void reset() override;

 private:
  void stopWaiting();

  int tapsRequired_ = 1;
  int touchesRequired_ = 1;
  int taps_ = 0;
  std::size_t mostTouches_ = 0;
  std::vector<std::pair<const UITouch*, CGPoint>> starts_;
  unsigned long long waitForNextTap_ = 0;
};
