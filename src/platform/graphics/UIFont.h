// UIFont: a font face at a size in points.
//
// The system font is the project's pinned CJK sans font (regular and bold),
// the emoji font its pinned colour-emoji font, both found through the
// project's own fontconfig configuration, so text metrics are the same on
// every machine. Sizes are
// absolute points (one point = one unit of the view tree), not 96-dpi points.
//
// Immutable and shared; any thread.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/graphics/Geometry.h"

class UIFont : public NSObject {
 public:
  static std::shared_ptr<UIFont> systemFontOfSize(CGFloat size);
  static std::shared_ptr<UIFont> boldSystemFontOfSize(CGFloat size);
  // The colour-emoji face.
  static std::shared_ptr<UIFont> emojiFontOfSize(CGFloat size);

  UIFont(std::string name, std::string family, bool bold, CGFloat size);

  const std::string& fontName() const { return name_; }
  // The fontconfig family the font draws with.
  const std::string& familyName() const { return family_; }
  bool isBold() const { return bold_; }
  CGFloat pointSize() const { return size_; }
  std::shared_ptr<UIFont> fontWithSize(CGFloat size) const;

  // Metrics in points, from the real face.
  CGFloat ascender() const;
  CGFloat descender() const;  // negative, as on the phone
  CGFloat lineHeight() const;

 private:
  std::string name_;
  std::string family_;
  bool bold_;
  CGFloat size_;
};
