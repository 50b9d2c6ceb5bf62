// UIColorQorvCategory: colours from "#rrggbb" texts, and hue, saturation and
// value helpers, as free functions named by the selector's first keyword
// (`colorWithHex("#686868")`, `highlight(*color)`).
//
// Pure functions; any thread.
#pragma once

#include <memory>
#include <string_view>

class UIColor;

// None for a text shorter than seven UTF-16 units. The first character is
// not looked at; the pairs at 1, 3 and 5 are red, green and blue.
std::shared_ptr<UIColor> colorWithHex(std::string_view text);
std::shared_ptr<UIColor> colorWithHue(float hue, float saturation, float value, float alpha);

std::shared_ptr<UIColor> multiplyHue(const UIColor& color, float hue, float saturation,
                                     float value);
std::shared_ptr<UIColor> addHue(const UIColor& color, float hue, float saturation, float value);
std::shared_ptr<UIColor> highlight(const UIColor& color);
std::shared_ptr<UIColor> shadow(const UIColor& color);
std::shared_ptr<UIColor> copyWithAlpha(const UIColor& color, float alpha);
float hue(const UIColor& color);
float saturation(const UIColor& color);
float value(const UIColor& color);

// Hue in degrees (−1 for black), saturation and value 0–1. A grey other than
// black gets hue 0, so nothing downstream meets a NaN.
void rgbToHsv(float red, float green, float blue, float* hue, float* saturation, float* value);
// Neither wraps the hue nor clamps: a hue of 360 or below 0 lands in the
// last sector.
void hsvToRgb(float hue, float saturation, float value, float* red, float* green, float* blue);
