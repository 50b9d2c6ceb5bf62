// UIColor: an RGBA colour with components in [0, 1], not premultiplied.
// Hexadecimal colour texts are the app's own kit, not this class.
//
// Immutable and shared; any thread.
#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"

class UIColor : public NSObject {
 public:
  UIColor(double red, double green, double blue, double alpha);

  static std::shared_ptr<UIColor> colorWithRed(double red, double green, double blue, double alpha);
  static std::shared_ptr<UIColor> colorWithWhite(double white, double alpha);
  static std::shared_ptr<UIColor> blackColor();
  static std::shared_ptr<UIColor> whiteColor();
  static std::shared_ptr<UIColor> clearColor();
  static std::shared_ptr<UIColor> redColor();
  static std::shared_ptr<UIColor> blueColor();
  static std::shared_ptr<UIColor> grayColor();
  static std::shared_ptr<UIColor> lightGrayColor();
  static std::shared_ptr<UIColor> darkGrayColor();
  static std::shared_ptr<UIColor> orangeColor();

  double red() const { return red_; }
  double green() const { return green_; }
  double blue() const { return blue_; }
  double alpha() const { return alpha_; }
  std::shared_ptr<UIColor> colorWithAlphaComponent(double alpha) const;
  bool isEqual(const UIColor& other) const;

 private:
  double red_, green_, blue_, alpha_;
};
