// talvenor: the campus-life app.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "demo-server/DemoServer.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"

namespace {

void printUsage() {
  std::puts(
      "usage: talvenor [--headless --script FILE --shots DIR] [--version]\n"
      "Settings are read from $TALVENOR_CONFIG, else ~/.config/talvenor/settings.json.\n"
      "With no \"serverBaseURL\" setting the app starts its demo server on 127.0.0.1.");
}

// With no server named in the settings, the app brings its own demo server,
// so a new user sees a working app at once.
std::unique_ptr<demo::DemoServer> startDemoServerIfNeeded() {
  const auto& settings = platform::Settings::shared();
  if (!settings.serverBaseURL().empty()) return nullptr;
  auto server = std::make_unique<demo::DemoServer>();
  std::string base = server->start(0);
  if (base.empty()) {
    platform::log("cannot start the demo server on 127.0.0.1");
    return nullptr;
  }
  // The demo server also serves the web pages: its root, without "ugw-web/".
  std::string root = base.substr(0, base.size() - std::strlen("ugw-web/"));
  nlohmann::json values = {{platform::Settings::kServerBaseURL, base}};
  if (settings.webServerURL().empty()) values[platform::Settings::kWebServerURL] = root;
  platform::Settings::applyStartupValues(values);
  platform::log("demo server at " + base);
  return server;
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

  platform::AppFolders::preferences();
  platform::AppFolders::caches();
  platform::AppFolders::documents();
  platform::AppFolders::tmp();
  auto& loop = platform::RunLoop::main();
  auto demoServer = startDemoServerIfNeeded();

  platform::log("home folder " + platform::AppFolders::home().string());
  platform::log("server " + platform::Settings::shared().serverBaseURL());
  // The window and the screens come with the user interface; until then the
  // app sets itself up and stops cleanly.
  loop.runOnce(0);
  return 0;
}
