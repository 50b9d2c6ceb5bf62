// The app's exit, seen from outside: the real program, started as a user
// starts it (a fresh home folder, no settings, so its own demo server), runs
// a road through the login screen and a pushed screen and then ends. The
// process must end with status 0, headless and in the window (on SDL's dummy
// video driver, so no display is needed, closed by the quit event SDL makes
// of SIGTERM); without a display, the window's run ends at once with
// status 2. The dynamic loader's own report (LD_DEBUG=libs) shows which
// libraries each run started: a headless run none of the window's.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DemoLogin.h"
#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using program_run::runProgram;

// The window's libraries the loader started, as its LD_DEBUG=libs report
// names them ("calling init: /lib/.../libSDL2-2.0.so.0"): SDL2 and what it
// brings for displays, input and sound.
std::vector<std::string> windowLibrariesStarted(const std::string& log) {
  static const char* const kWindowLibraries[] = {
      "libSDL2",   "libwayland", "libxkbcommon", "libdecor",   "libdrm",
      "libgbm",    "libEGL",     "libGL",        "libXcursor", "libXi.",
      "libXrandr", "libXss",     "libasound",    "libpulse",   "libdbus"};
  std::vector<std::string> started;
  std::size_t at = 0;
  for (; (at = log.find("calling init: ", at)) != std::string::npos; ++at) {
    const auto end = log.find('\n', at);
    const std::string path = log.substr(at, end == std::string::npos ? end : end - at);
    const std::string name = path.substr(path.rfind('/') + 1);
    for (const char* library : kWindowLibraries) {
      if (name.rfind(library, 0) == 0) started.push_back(name);
    }
  }
  return started;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += name + " ";
  return text;
}

class ExitTest : public testing::Test {
 protected:
  void SetUp() override {
    folder = program_run::makeRunFolder("exit");
    ASSERT_FALSE(folder.empty());
    fs::create_directories(folder / "home");
    fs::create_directories(folder / "shots");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  // This process's environment, less what would point the app elsewhere
  // (a display, our own home folder and settings), plus `extra`.
  std::vector<std::string> environment(const std::vector<std::string>& extra) const {
    return program_run::programEnvironment((folder / "home").string(),
                                           (folder / "no-settings.json").string(), extra);
  }

  fs::path writeScript(const std::string& source) const {
    const auto path = folder / "road.script";
    std::ofstream(path) << source;
    return path;
  }

  fs::path folder;
};

const std::string kLoggedInRoad = R"(
wait "洗浴"
tap "洗浴"
)" + demo_login::kFormSteps + R"(wait "洗浴服务"
push {"key": "getPostsList2"}
wait "就业兼职"
)";

const std::string kFailedLoginRoad = R"(
wait "洗浴"
tap "洗浴"
)" + demo_login::formStepsWithPassword("654321") +
                                     R"(wait "用户名或密码错误"
swipe right
wait "洗浴"
push {"key": "getPostsList2"}
wait "就业兼职"
)";

TEST_F(ExitTest, TheHeadlessAppEndsCleanlyAfterALoginAndAPushedScreen) {
  const struct {
    const char* name;
    std::string script;
  } roads[] = {{"logged in", kLoggedInRoad}, {"login refused", kFailedLoginRoad}};
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    fs::remove_all(folder / "home");
    fs::create_directories(folder / "home");
    const auto ended =
        runProgram({TALVENOR_BINARY, "--headless", "--script", writeScript(road.script).string(),
                    "--shots", (folder / "shots").string()},
                   environment({"LD_DEBUG=libs"}), nullptr);
    EXPECT_NE(ended.log.find(" steps passed"), std::string::npos) << ended.log;
    EXPECT_EQ(ended.status, 0) << ended.log;
    EXPECT_NE(ended.log.find("calling init: "), std::string::npos) << "no loader report";
    const auto started = windowLibrariesStarted(ended.log);
    EXPECT_TRUE(started.empty()) << "a headless run started " << joined(started);
  }
}

// A script that cannot be used is refused before the app and its demo
// server start.
TEST_F(ExitTest, AnUnusableScriptEndsWithStatusTwoBeforeAnythingStarts) {
  std::ofstream(folder / "bad.script") << "wait \"洗浴\"\nfly away\n";
  const struct {
    fs::path script;
    const char* says;
  } cases[] = {
      {folder / "shots", "is a folder, not a script"},
      {folder / "missing.script", "cannot read the script"},
      {folder / "bad.script", "bad.script:2: unknown step"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script.string());
    const auto ended = runProgram({TALVENOR_BINARY, "--headless", "--script", c.script.string(),
                                   "--shots", (folder / "shots").string()},
                                  environment({}), nullptr);
    EXPECT_EQ(ended.status, 2) << ended.log;
    EXPECT_NE(ended.log.find(c.says), std::string::npos) << ended.log;
    EXPECT_EQ(ended.log.find("demo server"), std::string::npos) << ended.log;
    EXPECT_EQ(ended.log.find("home folder"), std::string::npos) << ended.log;
  }
}

// No display server named and no video driver chosen: SDL would fall back
// to drawing offscreen, so the app says so in one line and ends before
// anything starts, the window's run as the script's.
TEST_F(ExitTest, WithoutADisplayTheWindowSaysHowToRunHeadlessAndEndsWithStatusTwo) {
  if (fs::exists("/dev/dri")) GTEST_SKIP() << "this machine has a console display";
  for (const bool withScript : {false, true}) {
    SCOPED_TRACE(withScript ? "a script in the window" : "the window alone");
    std::vector<std::string> args = {TALVENOR_BINARY};
    if (withScript) {
      args.insert(args.end(), {"--script", writeScript(kLoggedInRoad).string(), "--shots",
                               (folder / "shots").string()});
    }
    const auto ended = runProgram(args, environment({}), nullptr);
    EXPECT_EQ(ended.status, 2) << ended.log;
    EXPECT_EQ(ended.log,
              "talvenor: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not "
              "set); run headless instead: talvenor --headless --script FILE --shots DIR\n");
  }
}

TEST_F(ExitTest, TheWindowEndsCleanlyWhenClosedAfterALoginAndAPushedScreen) {
  bool closed = false;
  // No sound driver: a test machine has no sound device anyway, and the leak
  // checker's runtime now and then crashes at exit walking the thread-local
  // block that the sound library's failed device probe leaves on the main
  // thread (about one run in ten under load), which is not this road's doing.
  const auto ended =
      runProgram({TALVENOR_BINARY, "--script", writeScript(kLoggedInRoad).string(), "--shots",
                  (folder / "shots").string()},
                 environment({"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=none", "LD_DEBUG=libs"}),
                 [&](const std::string& line, pid_t pid) {
                   // The road is done and the window is the user's: close it.
                   if (!closed && line.find("steps passed") != std::string::npos) {
                     closed = true;
                     ::kill(pid, SIGTERM);
                   }
                 });
  EXPECT_TRUE(closed) << ended.log;
  EXPECT_EQ(ended.status, 0) << ended.log;
  // The window opened SDL2 itself.
  EXPECT_NE(joined(windowLibrariesStarted(ended.log)).find("libSDL2"), std::string::npos);
}

}  // namespace
