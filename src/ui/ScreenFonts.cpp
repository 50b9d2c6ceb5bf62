#include "ui/ScreenFonts.h"

#include <array>

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIFont.h"

namespace talvenor {
namespace {

// Every size the screens and their cells ask for by number; 17 is also
// what a label draws in when given no font.
constexpr std::array<double, 11> kRegular{10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 30};
constexpr std::array<double, 8> kBold{12, 13, 14, 15, 16, 17, 18, 32};

}  // namespace

std::span<const double> screenFontSizes() {
  return kRegular;
}
std::span<const double> boldScreenFontSizes() {
  return kBold;
}

void prepareScreenFonts() {
  for (const double size : kRegular)
    platform::prepareFontForLayout(*UIFont::systemFontOfSize(size));
  for (const double size : kBold) {
    platform::prepareFontForLayout(*UIFont::boldSystemFontOfSize(size));
  }
}

}  // namespace talvenor
