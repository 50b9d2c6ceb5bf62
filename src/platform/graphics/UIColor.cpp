/*
 * Builds colours whose four components are clamped to the range 0 to 1 on construction. A grey is
 * a colour with its white value in all three channels, so colorWithWhite goes through
 * colorWithRed. The named colours are function-local statics: the first call builds one under the
 * language's thread-safe initialisation, and later calls return the same object.
 */
#include "platform/graphics/UIColor.h"

#include <algorithm>

namespace {
double clamp01(double v) {
  // 1.2 becomes 1 and -0.1 becomes 0.
  return std::clamp(v, 0.0, 1.0);
}
}  // namespace

UIColor::UIColor(double red, double green, double blue, double alpha)
    : red_(clamp01(red)), green_(clamp01(green)), blue_(clamp01(blue)), alpha_(clamp01(alpha)) {}

std::shared_ptr<UIColor> UIColor::colorWithRed(double red, double green, double blue,
                                               double alpha) {
  return std::make_shared<UIColor>(red, green, blue, alpha);
}
std::shared_ptr<UIColor> UIColor::colorWithWhite(double white, double alpha) {
  return colorWithRed(white, white, white, alpha);
}
// A colour is immutable: each named one is made once and shared, as every
// view's layer and most views ask for some.
std::shared_ptr<UIColor> UIColor::blackColor() {
  static const auto color = colorWithWhite(0, 1);
  return color;
}
std::shared_ptr<UIColor> UIColor::whiteColor() {
  static const auto color = colorWithWhite(1, 1);
  return color;
}
std::shared_ptr<UIColor> UIColor::clearColor() {
  static const auto color = colorWithWhite(0, 0);
  return color;
}
std::shared_ptr<UIColor> UIColor::redColor() {
  static const auto color = colorWithRed(1, 0, 0, 1);
  return color;
}
std::shared_ptr<UIColor> UIColor::blueColor() {
  static const auto color = colorWithRed(0, 0, 1, 1);
  return color;
}
std::shared_ptr<UIColor> UIColor::grayColor() {
  static const auto color = colorWithWhite(0.5, 1);
  return color;
}
std::shared_ptr<UIColor> UIColor::lightGrayColor() {
  static const auto color = colorWithWhite(2.0 / 3.0, 1);
  return color;
}
std::shared_ptr<UIColor> UIColor::darkGrayColor() {
  static const auto color = colorWithWhite(1.0 / 3.0, 1);
  return color;
}
std::shared_ptr<UIColor> UIColor::orangeColor() {
  static const auto color = colorWithRed(1, 0.5, 0, 1);
  return color;
}

// The channels are not premultiplied, so they carry over unscaled and only alpha is clamped anew.
std::shared_ptr<UIColor> UIColor::colorWithAlphaComponent(double alpha) const {
  return colorWithRed(red_, green_, blue_, alpha);
}

// Compares the clamped doubles exactly: a red of 1.5 equals a red of 1, but 1.0 / 3.0 does not
// equal 0.333.
bool UIColor::isEqual(const UIColor& other) const {
  return red_ == other.red_ && green_ == other.green_ && blue_ == other.blue_ &&
         alpha_ == other.alpha_;
}
