// talvenor: the campus-life app.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include <nlohmann/json.hpp>

#include "demo-server/DemoServer.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/CurlLibrary.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/TimeSlices.h"
#include "platform/ui/UIApplication.h"
#include "shell/AppStartup.h"
#include "shell/DemoChat.h"
#include "shell/DemoPayments.h"
#include "shell/DesktopPush.h"
#include "shell/DesktopWindow.h"
#include "shell/FirstHomeFrame.h"
#include "shell/HeadlessRunner.h"
#include "shell/LaunchPictures.h"
#include "shell/SettingsCheck.h"
#include "ui/LaunchWarmUp.h"
#include "ui/ScreenFonts.h"

namespace {

void printUsage() {
  std::puts(
      "usage: talvenor [--headless] [--script FILE --shots DIR] [--version]\n"
      "--headless needs a script; without it, a script runs in the window first.\n"
      "Settings are read from $TALVENOR_CONFIG, else ~/.config/talvenor/settings.json.\n"
      "With no \"serverBaseURL\" setting the app starts its demo server on 127.0.0.1.");
}

// With no server named in the settings, the app brings its own demo server,
// so a new user sees a working app at once, and points the settings at it.
// It is made here: the start needs its address before going on, and reading
// its data and binding its port take about as long as handing them to a
// thread of their own would cost; it then listens on a thread of its own.
std::unique_ptr<demo::DemoServer> startDemoServerIfNeeded() {
  if (!platform::Settings::shared().serverBaseURL().empty()) return nullptr;
  demo::DemoServer::Options options;
  options.workers = demo::DemoServer::kOneAppWorkers;
  auto server = std::make_unique<demo::DemoServer>(std::move(options));
  if (server->start(0).empty()) {
    platform::log("cannot start the demo server on 127.0.0.1");
    return nullptr;
  }
  const std::string base = server->baseURL();
  nlohmann::json values = {{platform::Settings::kServerBaseURL, base}};
  // The demo server also serves the web pages, from its root.
  if (platform::Settings::shared().webServerURL().empty()) {
    values[platform::Settings::kWebServerURL] = server->rootURL();
  }
  platform::Settings::applyStartupValues(values);
  platform::log("demo server at " + base);
  return server;
}

// What the command line asks for.
struct Arguments {
  bool headless = false;
  std::string scriptPath;
  std::string shotsDir;
};

// The command line read; an exit status instead when the app must not start
// (the version or the usage asked for, or a line it cannot take).
std::variant<Arguments, int> readArguments(int argc, char** argv) {
  Arguments asked;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--version") {
      std::printf("talvenor %s\n", platform::AppFolders::shortVersion().c_str());
      return 0;
    }
    if (arg == "--help" || arg == "-h") {
      printUsage();
      return 0;
    }
    if (arg == "--headless") {
      asked.headless = true;
    } else if (arg == "--script" && i + 1 < argc) {
      asked.scriptPath = argv[++i];
    } else if (arg == "--shots" && i + 1 < argc) {
      asked.shotsDir = argv[++i];
    } else {
      std::fprintf(stderr, "talvenor: unknown argument \"%s\"\n", arg.c_str());
      printUsage();
      return 2;
    }
  }
  if (asked.scriptPath.empty() != asked.shotsDir.empty() ||
      (asked.headless && asked.scriptPath.empty())) {
    printUsage();
    return 2;
  }
  return asked;
}

// Payments settle on the demo server, with a key pair of the session's own
// when the deployment has none, made when the first order is signed; its
// files go when the returned object ends. The demo chat and position come
// with it.
std::unique_ptr<shell::DemoPayments> startDemoServices(demo::DemoServer& server) {
  auto payments = shell::DemoPayments::start(server, server.rootURL());
  shell::installDemoChat(server);
  shell::installDemoPosition();
  return payments;
}

void logWhereTheAppLives() {
  platform::log("home folder " + platform::AppFolders::home().string());
  const std::string server = platform::Settings::shared().serverBaseURL();
  const auto serverURL = NSURL::URLWithString(server);
  platform::log("server " + (serverURL ? serverURL->stringForLog() : "\"" + server + "\""));
}

// Launches the application and runs the script, headless or in the window
// (where the window is the user's afterwards); the exit status.
int launchAndRun(const Arguments& asked, const std::optional<shell::ParsedScript>& script,
                 bool demoServer) {
  // The frame makes the application's delegate, which builds the window,
  // the root controller and the four tabs at launch.
  const auto firstHomeFrame = asked.headless ? shell::FirstHomeFrame::watchIfAsked() : nullptr;
  talvenor::installApplication();
  auto app = UIApplication::sharedApplication();
  app->launchWithOptions(nlohmann::json::object());
  // Said after the launch: reading the server's address waits for libcurl,
  // which loads on its own thread meanwhile, and the launch need not wait.
  logWhereTheAppLives();
  platform::RunLoop::main().runOnce(0);
  // The push service's reply to the launch's registration comes after it.
  shell::answerPushRegistration(demoServer);
  if (firstHomeFrame) firstHomeFrame->check();
  // Once the home page has had its first frames, the faces of the screens'
  // font sizes are looked up and the dates and the keychain set up, so that
  // no screen's first frames wait for them.
  platform::RunLoop::main().schedule(talvenor::kScreenFontsAfterLaunch, [] {
    talvenor::prepareScreenFonts();
    talvenor::warmUpAfterLaunch();
  });

  if (asked.headless) return shell::runHeadlessScript(*script, asked.scriptPath, asked.shotsDir);
  std::string error;
  auto window = shell::DesktopWindow::open(error);
  if (!window) {
    platform::log(error + " (run with --headless --script FILE --shots DIR without a display)");
    return 2;
  }
  // A script runs first, as in a headless run; then the window is the user's.
  int status = 0;
  if (script) status = shell::runHeadlessScript(*script, asked.scriptPath, asked.shotsDir);
  if (status == 0) status = window->run();
  return status;
}

// Ends the shared objects when main returns, by any path.
struct EndSharedObjects {
  EndSharedObjects() = default;
  EndSharedObjects(const EndSharedObjects&) = delete;
  EndSharedObjects& operator=(const EndSharedObjects&) = delete;
  ~EndSharedObjects() { platform::endSharedObjects(); }
};

}  // namespace

int main(int argc, char** argv) {
  const auto read = readArguments(argc, argv);
  if (const int* status = std::get_if<int>(&read)) return *status;
  const auto& asked = std::get<Arguments>(read);
  // An unusable script is refused before the app or the demo server starts.
  std::optional<shell::ParsedScript> script;
  if (!asked.scriptPath.empty() && !(script = shell::loadScript(asked.scriptPath))) return 2;
  // Nowhere to show a window: said at once, before anything starts.
  if (!asked.headless && !shell::DesktopWindow::displayAvailable()) {
    std::fprintf(stderr, "%s\n", shell::DesktopWindow::kNoDisplayMessage);
    return 2;
  }

  // Before anything reads a setting: a broken file must stop the app, never
  // fall back to the demo server.
  const auto settingsCheck = shell::checkSettingsFile(platform::Settings::defaultPath());
  for (const auto& warning : settingsCheck.warnings) platform::log(warning);
  if (settingsCheck.error) {
    std::fprintf(stderr, "talvenor: %s\n", settingsCheck.error->c_str());
    return 2;
  }
  // Only when set, and before any thread starts, so that all of them
  // inherit it: it changes how every thread of the process is scheduled.
  if (platform::Settings::shared().shortTimeSlices()) platform::askForShortTimeSlices();

  // The main run loop is made on this thread before anything else asks for
  // it: the demo services, the first pictures' recording.
  platform::RunLoop::main();
  // Its thread is made before libcurl's opener, which holds the loader's
  // lock, and with it every new thread, while the library loads.
  const auto launchPictures = shell::LaunchPictures::start(
      shell::launchPicturesFile(), platform::Settings::shared().screenScale());
  // The network library, with the twenty-odd libraries it brings, is
  // opened on a thread of its own while this one starts the app.
  const std::jthread curlLoading = platform::CurlLibrary::loadInBackground();
  // libcrypto, which the first request digests with, readies beside it too.
  const std::jthread cryptoReady = platform::crypto::prepareInBackground();

  platform::AppFolders::preferences();
  platform::AppFolders::caches();
  platform::AppFolders::documents();
  // A session killed outright left its payment keys behind.
  shell::DemoPayments::removeKeysOfEndedSessions(platform::AppFolders::tmp());
  auto demoServer = startDemoServerIfNeeded();
  const auto demoPayments = demoServer ? startDemoServices(*demoServer) : nullptr;
  // The shared objects end before main returns: in their one order, while the
  // run loop, the notification centre and the registries still exist, and
  // before the demo server stops, so no exchange meets a closed server.
  const EndSharedObjects endShared;
  if (auto error = TLZNetwork::startupConfigurationError()) {
    std::fprintf(stderr, "talvenor: %s\n", error->c_str());
    return 2;
  }
  return launchAndRun(asked, script, demoServer != nullptr);
}
