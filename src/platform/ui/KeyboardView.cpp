#include "platform/ui/KeyboardView.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"

namespace platform {

namespace {

// The phone's keyboard proportions at 216 points: four rows of 42-point keys.
constexpr CGFloat kKeyHeight = 42;
constexpr CGFloat kKeyGap = 6;
constexpr CGFloat kSideMargin = 3;

const std::vector<std::vector<std::string>>& keyRows() {
  static const std::vector<std::vector<std::string>> rows{
      {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"},
      {"A", "S", "D", "F", "G", "H", "J", "K", "L"},
      {"shift", "Z", "X", "C", "V", "B", "N", "M", "delete"},
      {"123", "space", "return"},
  };
  return rows;
}

bool isLetter(const std::string& title) {
  return title.size() == 1;
}

}  // namespace

void KeyboardView::setUp() {
  UIView::setUp();
  setBackgroundColor(UIColor::colorWithRed(209 / 255.0, 212 / 255.0, 217 / 255.0, 1));
  setUserInteractionEnabled(false);
  for (const auto& row : keyRows()) {
    for (const auto& title : row) {
      auto key = UIView::make<UILabel>(CGRectZero);
      key->setText(title);
      key->setTextAlignment(NSTextAlignment::Center);
      key->setFont(UIFont::systemFontOfSize(isLetter(title) ? 20 : 14));
      key->setTextColor(UIColor::blackColor());
      // Keys that are no letter sit on the darker grey, as on the phone.
      key->setBackgroundColor(
          isLetter(title) || title == "space"
              ? UIColor::whiteColor()
              : UIColor::colorWithRed(172 / 255.0, 179 / 255.0, 188 / 255.0, 1));
      key->layer()->setCornerRadius(5);
      key->setClipsToBounds(true);
      addSubview(key);
    }
  }
}

void KeyboardView::layoutSubviews() {
  UIView::layoutSubviews();
  const CGFloat width = bounds().width();
  const auto& rows = keyRows();
  const auto count = static_cast<CGFloat>(rows.size());
  const CGFloat rowGap =
      std::max<CGFloat>(0, (bounds().height() - count * kKeyHeight) / (count + 1));
  const CGFloat letterWidth = (width - 2 * kSideMargin - 9 * kKeyGap) / 10;
  const auto& keys = subviews();
  std::size_t next = 0;
  for (std::size_t r = 0; r < rows.size() && next < keys.size(); ++r) {
    const CGFloat y = rowGap + static_cast<CGFloat>(r) * (kKeyHeight + rowGap);
    const auto& row = rows[r];
    std::vector<CGFloat> widths;
    if (r == 2) {
      // Shift and delete take what the seven letters leave.
      const CGFloat side = (width - 2 * kSideMargin - 7 * letterWidth - 8 * kKeyGap) / 2;
      widths.assign(row.size(), letterWidth);
      if (!row.empty()) {
        widths[0] = side;
        widths[row.size() - 1] = side;
      }
    } else if (r == 3) {
      const CGFloat side = letterWidth * 2.5;
      widths = {side, width - 2 * kSideMargin - 2 * side - 2 * kKeyGap, side};
    } else {
      widths.assign(row.size(), letterWidth);
    }
    CGFloat rowWidth = kKeyGap * static_cast<CGFloat>(row.size() - 1);
    for (const CGFloat w : widths) rowWidth += w;
    CGFloat x = (width - rowWidth) / 2;
    for (std::size_t k = 0; k < row.size() && next < keys.size(); ++k, ++next) {
      keys[next]->setFrame(CGRectMake(x, y, widths[k], kKeyHeight));
      x += widths[k] + kKeyGap;
    }
  }
}

}  // namespace platform
