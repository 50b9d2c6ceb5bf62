// talvenor: the campus-life app.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"

namespace {

void printUsage() {
  std::puts(
      "usage: talvenor [--headless --script FILE --shots DIR] [--version]\n"
      "Settings are read from $TALVENOR_CONFIG, else ~/.config/talvenor/settings.json.");
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("talvenor %s\n", platform::AppFolders::shortVersion().c_str());
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      printUsage();
      return 0;
    }
  }

  const auto& settings = platform::Settings::shared();
  platform::AppFolders::preferences();
  platform::AppFolders::caches();
  platform::AppFolders::documents();
  platform::AppFolders::tmp();
  auto& loop = platform::RunLoop::main();

  platform::log("home folder " + platform::AppFolders::home().string());
  platform::log(settings.serverBaseURL().empty() ? std::string("no server configured")
                                                 : "server " + settings.serverBaseURL());
  // The window and the screens come with the user interface; until then the
  // app sets itself up and stops cleanly.
  loop.runOnce(0);
  return 0;
}
