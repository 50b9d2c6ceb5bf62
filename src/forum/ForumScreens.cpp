#include "forum/ForumScreens.h"

#include <memory>

#include "app/base/TLScreenFactory.h"
#include "app/base/TLScreenNames.h"
#include "forum/PostListViewController.h"

namespace talvenor {

namespace {

template <class Screen>
void registerPlain(const char* className) {
  registerScreen<Screen>(className, [] { return std::make_shared<Screen>(); });
}

}  // namespace

void registerForumScreens() {
  registerPlain<EmploymentViewController>(screen::kEmploymentViewController);
  registerPlain<EmploymentOtherViewController>(screen::kEmploymentOtherViewController);
  registerPlain<MypostsViewController>(screen::kMypostsViewController);
}

}  // namespace talvenor
