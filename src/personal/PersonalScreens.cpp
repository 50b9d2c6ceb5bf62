/*
 * Ties two screen names to functions that build a new shared instance on each call. This must run
 * before makeScreen is asked for either name, as MoreViewController does for the feedback form.
 */
#include "personal/PersonalScreens.h"

#include <memory>

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "personal/FeedBackViewController.h"
#include "personal/MineViewController.h"

namespace talvenor {

void registerPersonalScreens() {
  registerScreen<MineViewController>(screen::kMineViewController,
                                     [] { return std::make_shared<MineViewController>(); });
  registerScreen<FeedBackViewController>(screen::kFeedBackViewController,
                                         [] { return std::make_shared<FeedBackViewController>(); });
}

}  // namespace talvenor
