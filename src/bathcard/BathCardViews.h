// BathCardViews: what the bath-card screens build alike: the query band (a
// white strip 48 points high with its caption "卡片编号或学号" and a
// number-pad field), the yellow query button "查  询", the 20-unit cut of a
// query field, and the yellow status-bar strip with a title.
//
// Free functions over views and screens. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"

class TLViewController;
class UIButton;
class UILabel;
class UITextField;
class UIView;

namespace bathcard {

inline constexpr const char* kQueryCaption = "卡片编号或学号";
inline constexpr const char* kQueryPlaceholder = "请输入卡片编号或学号";
inline constexpr const char* kQueryTitle = "查  询";
inline constexpr const char* kTooLongText = "最多输入20个字符";
inline constexpr const char* kEmptyQueryText = "请输入卡片编号或者学号";
inline constexpr std::size_t kQueryLimit = 20;

struct QueryBand {
  std::shared_ptr<UIView> band;
  std::shared_ptr<UILabel> caption;
  std::shared_ptr<UITextField> field;
};
// The band at `bandY` across `width` in `host`, its caption at `captionY`
// (x 15, 120 × 15) and the field from the caption to the right edge,
// `fieldHeight` high from the band's top, with lines on the band's top edge
// and under the field.
QueryBand addQueryBand(UIView& host, CGFloat width, CGFloat bandY, CGFloat captionY,
                       CGFloat fieldHeight);

// The button "查  询", centred in `width`: the brand yellow, title "#535353" at 20 points.
std::shared_ptr<UIButton> makeQueryButton(CGFloat width, CGFloat y, CGFloat buttonWidth,
                                          CGFloat cornerRadius);

// Cuts a field longer than 20 UTF-16 units back to its first 20 (never
// inside a surrogate pair) and shows "最多输入20个字符" on `host`.
void limitQueryField(UITextField& field, const std::shared_ptr<UIView>& host);

// A field that is not there counts as empty.
bool isEmptyField(const std::shared_ptr<UITextField>& field);

// The bath-card screens' title and their brand-yellow status-bar strip.
void dressBathScreen(TLViewController& screen, const std::string& title);

}  // namespace bathcard
