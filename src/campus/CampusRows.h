// CampusRows: what the campus lists share: their list view, the arrow at a row's right end,
// the prompt a list shows after a failed load, and how a list takes its
// request's answer.
//
// Free functions, no state. Thread: main.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "platform/graphics/Geometry.h"

class CGContext;
class TLTableView;

namespace campus {

inline constexpr const char* kRowArrowImage = "right_arrow_icon.png";

// The arrow, 25 by 25 points, 35 points from the right edge, centred.
void drawRowArrow(CGContext& context, const CGRect& bounds);
// The list of a campus screen below its bar, the screen's width wide and as
// high as the rest of the screen, growing with its parent; no separators, a
// clear background, no vertical scroll indicator; pull-down refresh as
// asked.
std::shared_ptr<TLTableView> makeListView(bool refreshable);
// The prompt type for a failure's user info, checking `keys` in order; a
// key that is set gives its type, none of them 2 (load failed, with retry).
struct PromptKey {
  const char* key;
  std::int32_t type;
};
std::int32_t promptTypeFor(const nlohmann::json& userInfo, std::span<const PromptKey> keys);
inline std::int32_t promptTypeFor(const nlohmann::json& userInfo,
                                  std::initializer_list<PromptKey> keys) {
  return promptTypeFor(userInfo, std::span<const PromptKey>(keys.begin(), keys.size()));
}

// A list's request answered with `rows` rows: the loading ends, the rows
// show, the list says whether more pages follow, and "no data" shows when
// there is no row.
void listDidFinish(TLTableView& list, std::size_t rows, bool hasMore);
// A list's request failed: the loading ends and the prompt says `promptType`.
void listDidFail(TLTableView& list, std::int32_t promptType);

}  // namespace campus
