#include "app/home/HomeScreens.h"

#include <memory>

#include "app/base/TLScreenFactory.h"
#include "app/base/TLScreenNames.h"
#include "app/home/FoundViewController.h"
#include "app/home/HomePageViewController.h"
#include "app/home/NoticeViewController.h"
#include "app/home/ProtocolViewController.h"
#include "app/home/TLWebViewController.h"

namespace talvenor {

namespace {

template <class Screen>
void registerPlain(const char* className) {
  registerScreen<Screen>(className, [] { return std::make_shared<Screen>(); });
}

}  // namespace

void registerHomeScreens() {
  registerPlain<HomePageViewController>(talvenor::screen::kHomePageViewController);
  registerPlain<FoundViewController>(talvenor::screen::kFoundViewController);
  registerPlain<NoticeViewController>(talvenor::screen::kNoticeViewController);
  registerPlain<TLWebViewController>(talvenor::screen::kTLWebViewController);
  registerPlain<ProtocolViewController>(talvenor::screen::kProtocolViewController);
}

}  // namespace talvenor
