// The personal page's screens in the screen table: the "我的" tab's root
// ("MineViewController", in place of its stand-in) and the feedback form
// ("FeedBackViewController"), which the goods-order list also opens as its
// refund-reason form.
//
// Thread: main, at start-up (the screen table is process-wide).
#pragma once

namespace talvenor {
void registerPersonalScreens();
}  // namespace talvenor
