// The customer-service hub in the screen table: the "客服" tab's root
// ("ServinceViewController", in place of its stand-in).
//
// Thread: main, at start-up (the screen table is process-wide).
#pragma once

namespace talvenor {
void registerServiceScreens();
}  // namespace talvenor
