// TLBrand: the app's brand yellow, "#ffd54f" (the top strip of the yellow
// screens, the home and profile headers and the main buttons), and the one
// maker of a button in it.
//
// Free functions, no state. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"

class UIButton;
class UIColor;

namespace talvenor {

inline constexpr const char* kBrandYellowHex = "#ffd54f";

// The brand yellow; equal to colorWithHex(kBrandYellowHex).
std::shared_ptr<UIColor> brandYellow();

// A custom button on the brand yellow at `frame`: `title` (none when empty)
// in `titleColor`, at `fontSize` points (0 keeps the button's own font);
// with a `cornerRadius` its corners are rounded and clip what it holds.
std::shared_ptr<UIButton> makeBrandButton(const CGRect& frame, const std::string& title,
                                          std::shared_ptr<UIColor> titleColor, CGFloat fontSize = 0,
                                          CGFloat cornerRadius = 0);

}  // namespace talvenor
