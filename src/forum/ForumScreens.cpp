#include "forum/ForumScreens.h"

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "forum/PostListViewController.h"

namespace talvenor {

void registerForumScreens() {
  registerPlain<EmploymentViewController>(screen::kEmploymentViewController);
  registerPlain<EmploymentOtherViewController>(screen::kEmploymentOtherViewController);
  registerPlain<MypostsViewController>(screen::kMypostsViewController);
}

}  // namespace talvenor
