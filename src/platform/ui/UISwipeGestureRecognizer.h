// UISwipeGestureRecognizer: a discrete gesture of a finger moving far enough
// in one of the allowed directions (mostly along one axis).
//
// Ownership: held by its view. Thread: main.
#pragma once

#include "platform/ui/UIGestureRecognizer.h"

enum class UISwipeGestureRecognizerDirection : unsigned {
  Right = 1u << 0,
  Left = 1u << 1,
  Up = 1u << 2,
  Down = 1u << 3,
};
constexpr UISwipeGestureRecognizerDirection operator|(UISwipeGestureRecognizerDirection a,
                                                      UISwipeGestureRecognizerDirection b) {
  return static_cast<UISwipeGestureRecognizerDirection>(static_cast<unsigned>(a) |
                                                        static_cast<unsigned>(b));
}
constexpr bool operator&(UISwipeGestureRecognizerDirection a, UISwipeGestureRecognizerDirection b) {
  return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

class UISwipeGestureRecognizer : public UIGestureRecognizer {
 public:
  using UIGestureRecognizer::UIGestureRecognizer;
  ~UISwipeGestureRecognizer() override;

  // The directions that count; default right.
  UISwipeGestureRecognizerDirection direction() const { return direction_; }
  void setDirection(UISwipeGestureRecognizerDirection direction) { direction_ = direction; }
  int numberOfTouchesRequired() const { return touchesRequired_; }

  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void reset() override;

 private:
  // Decides once the finger has gone far enough; `lifted` fails a short one.
  void judge(bool lifted);

  UISwipeGestureRecognizerDirection direction_ = UISwipeGestureRecognizerDirection::Right;
  int touchesRequired_ = 1;
  bool started_ = false;
  CGPoint start_;
};
