/*
 * Reads hexadecimal texts into colours and shifts existing colours by way of hue, saturation and
 * value. The adjusting helpers share one path: hsvOf splits the colour through rgbToHsv, the
 * helper changes the three numbers, and colorWithHue rebuilds a colour through hsvToRgb with the
 * original alpha. Results travel through plain float pointers, which the two converters fill on
 * every path. No state is kept, so calls need no particular order.
 */
#include "ui/UIColorQorvCategory.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Text.h"
#include "platform/graphics/UIColor.h"

namespace {

int hexDigit(std::string_view text, std::size_t byte) {
  if (byte >= text.size()) return -1;
  const char c = text[byte];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A two-unit run read as a hexadecimal scanner would: one digit alone when
// the second is not a digit, and 0 (not an unknown value) when the first is not.
// `at` counts UTF-16 units, so a non-ASCII first character shifts nothing.
int readPair(std::string_view text, std::size_t at) {
  const int high = hexDigit(text, platform::text::utf16IndexToByteOffset(text, at));
  if (high < 0) return 0;
  const int low = hexDigit(text, platform::text::utf16IndexToByteOffset(text, at + 1));
  // "7F" gives 7 * 16 + 15 = 127, "7g" gives 7 and "g7" gives 0.
  return low < 0 ? high : high * 16 + low;
}

}  // namespace

std::shared_ptr<UIColor> colorWithHex(std::string_view text) {
  // One leading character and three pairs make seven units, so the highest index read, 6, exists.
  // Anything after it is ignored: "#11223344" reads like "#112233".
  if (platform::text::utf16Length(text) < 7) return nullptr;
  const std::string_view units = text;
  const float r = static_cast<float>(readPair(units, 1)) / 255.0f;
  const float g = static_cast<float>(readPair(units, 3)) / 255.0f;
  const float b = static_cast<float>(readPair(units, 5)) / 255.0f;
  return UIColor::colorWithRed(r, g, b, 1);
}

void rgbToHsv(float red, float green, float blue, float* h, float* s, float* v) {
  const float max = std::max({red, green, blue});
  const float min = std::min({red, green, blue});
  *v = max;
  // Leaves before the division by max. Under multiplyHue the saturation stays 0, so hsvToRgb
  // returns a grey without looking at the -1.
  if (max == 0) {
    *s = 0;
    *h = -1;
    return;
  }
  const float delta = max - min;
  *s = delta / max;
  if (delta == 0) {
    *h = 0;
    return;
  }
  float hue;
  // The largest channel picks the base (0, 2 or 4 sixths of the circle) and the other two move it
  // by at most one sixth either way. Ties go to red, then green: (1, 1, 0) gives 1, which is 60
  // degrees.
  if (red == max) {
    hue = (green - blue) / delta;
  } else if (green == max) {
    hue = 2 + (blue - red) / delta;
  } else {
    hue = 4 + (red - green) / delta;
  }
  hue *= 60;
  // Only the red branch can go negative: (1, 0, 0.5) gives -0.5, then -30, then 330.
  if (hue < 0) hue += 360;
  *h = hue;
}

void hsvToRgb(float hue, float saturation, float value, float* r, float* g, float* b) {
  if (saturation == 0) {
    *r = *g = *b = value;
    return;
  }
  // Splits the hue into a sector i and the position f inside it. Hue 90 at full saturation and
  // value gives h 1.5, i 1, f 0.5, so p is 0, q is 0.5, and case 1 yields (0.5, 1, 0).
  const float h = hue / 60;
  const int i = static_cast<int>(std::floor(h));
  const float f = h - static_cast<float>(i);
  const float p = value * (1 - saturation);
  const float q = value * (1 - saturation * f);
  const float t = value * (1 - saturation * (1 - f));
  switch (i) {
    case 0:
      *r = value, *g = t, *b = p;
      break;
    case 1:
      *r = q, *g = value, *b = p;
      break;
    case 2:
      *r = p, *g = value, *b = t;
      break;
    case 3:
      *r = p, *g = q, *b = value;
      break;
    case 4:
      *r = t, *g = p, *b = value;
      break;
    default:
      *r = value, *g = p, *b = q;
      break;
  }
}

std::shared_ptr<UIColor> colorWithHue(float h, float s, float v, float alpha) {
  float r, g, b;
  hsvToRgb(h, s, v, &r, &g, &b);
  return UIColor::colorWithRed(r, g, b, alpha);
}

namespace {
struct HSV {
  float h, s, v;
};
HSV hsvOf(const UIColor& c) {
  HSV out{};
  rgbToHsv(static_cast<float>(c.red()), static_cast<float>(c.green()), static_cast<float>(c.blue()),
           &out.h, &out.s, &out.v);
  return out;
}
}  // namespace

std::shared_ptr<UIColor> multiplyHue(const UIColor& color, float h, float s, float v) {
  const HSV in = hsvOf(color);
  return colorWithHue(in.h * h, in.s * s, in.v * v, static_cast<float>(color.alpha()));
}

std::shared_ptr<UIColor> addHue(const UIColor& color, float h, float s, float v) {
  const HSV in = hsvOf(color);
  return colorWithHue(in.h + h, in.s + s, in.v + v, static_cast<float>(color.alpha()));
}

std::shared_ptr<UIColor> highlight(const UIColor& color) {
  return multiplyHue(color, 1.0f, 0.4f, 1.2f);
}
std::shared_ptr<UIColor> shadow(const UIColor& color) {
  return multiplyHue(color, 1.0f, 0.6f, 0.6f);
}
std::shared_ptr<UIColor> copyWithAlpha(const UIColor& color, float alpha) {
  return UIColor::colorWithRed(color.red(), color.green(), color.blue(), alpha);
}
float hue(const UIColor& color) {
  return hsvOf(color).h;
}
float saturation(const UIColor& color) {
  return hsvOf(color).s;
}
float value(const UIColor& color) {
  return hsvOf(color).v;
}
