/*
 * Binds five view controller classes to the screen names under which other code asks for them, so
 * that a caller such as the notice list can open the web page screen through makeScreen() without
 * including its class.
 */
#include "app/home/HomeScreens.h"

#include "app/home/FoundViewController.h"
#include "app/home/HomePageViewController.h"
#include "app/home/NoticeViewController.h"
#include "app/home/ProtocolViewController.h"
#include "app/home/TLWebViewController.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"

namespace talvenor {

void registerHomeScreens() {
  registerPlain<HomePageViewController>(talvenor::screen::kHomePageViewController);
  registerPlain<FoundViewController>(talvenor::screen::kFoundViewController);
  registerPlain<NoticeViewController>(talvenor::screen::kNoticeViewController);
  registerPlain<TLWebViewController>(talvenor::screen::kTLWebViewController);
  registerPlain<ProtocolViewController>(talvenor::screen::kProtocolViewController);
}

}  // namespace talvenor
