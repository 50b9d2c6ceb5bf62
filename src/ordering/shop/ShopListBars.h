// ShopListBars: what both shop lists (the goods shop and the canteen) build alike:
// the prompt a failed page shows, the yuan text of a price in fen, the cart
// icon with its red count badge laid over the cart bar's left end, the
// black full-screen overlay of an enlarged picture, and the rows' labels,
// round plus and minus buttons (the rows' white ground is the kit's RowGround).
//
// Free functions; the views they make belong to the calling screen.
// Thread: main.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/graphics/Geometry.h"

class ShopReplyValue;
class UIButton;
class UIImageView;
class UILabel;
class UIView;

namespace shoplist {

// The list prompt's type for a failed page, by the first flag that is true
// (a JSON null counts as absent): "errorCode" 6, "NoData" 0, "NetError" 1,
// else 2, the one with the reload button.
std::int32_t promptTypeFor(const nlohmann::json& userInfo);

// A row's price in fen as "￥" and yuan with two decimals, read exactly
// ("1250" gives "￥12.50"); an unreadable price shows "--", never money.
std::string priceText(const ShopReplyValue& fen);

// The cart icon at (10, H − 80, W/5, 50) of a screen of `screen` size, with
// its red badge; `countLabel` receives the badge's label (text "0", id
// `idPrefix` + ".badge"). The icon takes no touches, so a tap on its lower
// part reaches the cart bar beneath.
std::shared_ptr<UIImageView> makeCartIcon(const CGSize& screen, const std::string& idPrefix,
                                          std::shared_ptr<UILabel>& countLabel);

// A black overlay of `screen` size with `picture`'s image as wide as the
// screen and centred; only a tap on the image runs `close`. None for a
// picture without an image or of width 0. Ids: `idPrefix` + ".bigPicture"
// and + ".bigPicture.image".
std::shared_ptr<UIView> makeEnlargedPicture(const UIImageView& picture, const CGSize& screen,
                                            const std::string& idPrefix,
                                            std::function<void()> close);
// Takes the overlay's subviews away, then the overlay, and forgets it.
void removeEnlargedPicture(std::shared_ptr<UIView>& overlay);

// A row's label in the system font of `size` and the colour `hex`.
std::shared_ptr<UILabel> rowLabel(const CGRect& frame, CGFloat size, const char* hex);
// A row's round "+" or "−": a yellow ring with a bold yellow title.
std::shared_ptr<UIButton> roundButton(const CGRect& frame, const char* title);

}  // namespace shoplist
