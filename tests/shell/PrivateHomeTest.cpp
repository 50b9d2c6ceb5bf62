// The home folder seen from outside, with the usual umask 022: the real
// program logs in, chats, records and plays a voice and pays a top-up, and is
// then killed with SIGKILL mid-session (in the window on SDL's dummy video
// driver, once its road is done), so its stores, journals and payment keys
// are all still there. Nothing under the home is readable by group or
// others. The next start removes that session's payment keys and keeps
// those of a session still running.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DemoLogin.h"
#include "ProgramRun.h"

namespace private_home_test {

namespace fs = std::filesystem;

const std::string kLoggedInChattedAndPaidRoad = R"(
wait "洗浴"
tap "洗浴"
)" + demo_login::kFormSteps + R"(wait "洗浴服务"
tap #nav.back
wait "客服"
tap "客服"
advance 0.5
tap #service.agent.1
wait "在线客服"
tap #chat.toolbar.input
type "你好\n"
wait "您好！请问有什么可以帮您？"
tap #chat.toolbar.style
press #chat.toolbar.record 1.5
wait "收到您的语音，小桐给您回一段语音："
tap #chat.bubble.audio
advance 0.5
tap #nav.back
push {"key": "myWallet"}
wait "账户余额"
tap #wallet.recharge
wait "钱包充值"
tap #recharge.amount.50
tap #recharge.submit
wait "去支付"
tap #topUp.pay
wait "取消支付"
tap "支付成功"
wait "支付结果"
)";

constexpr const char* kStartRoad = R"(
wait "洗浴"
)";

// Every file and folder under `home` that group or others may read, write
// or enter, with its mode.
std::vector<std::string> openToOthers(const fs::path& home) {
  std::vector<std::string> open;
  for (fs::recursive_directory_iterator it(home), end; it != end; ++it) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
    if ((st.st_mode & 077) != 0) {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 0777));
      open.push_back(std::string(mode) + " " + fs::relative(it->path(), home).string());
    }
  }
  return open;
}

std::string listed(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += "\n  " + line;
  return text;
}

class PrivateHomeTest : public testing::Test {
 protected:
  void SetUp() override {
    oldMask_ = ::umask(022);
    folder = program_run::makeRunFolder("private-home");
    ASSERT_FALSE(folder.empty());
    fs::permissions(folder, fs::perms(0755));
    // The app makes its home itself, as at a first start.
    home = folder / "home";
  }
  void TearDown() override {
    ::umask(oldMask_);
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  std::vector<std::string> environment(const std::vector<std::string>& extra) const {
    return program_run::programEnvironment(home.string(), (folder / "no-settings.json").string(),
                                           extra);
  }
  fs::path writeScript(const char* name, const std::string& source) const {
    const auto path = folder / name;
    std::ofstream(path) << source;
    return path;
  }

  fs::path folder;
  fs::path home;

 private:
  mode_t oldMask_ = 022;
};

TEST_F(PrivateHomeTest, AKilledSessionLeftNothingForOthersAndTheNextStartRemovesItsKeys) {
  pid_t killed = 0;
  const auto first =
      program_run::runProgram({TALVENOR_BINARY, "--script",
                               writeScript("road.script", kLoggedInChattedAndPaidRoad).string(),
                               "--shots", (folder / "shots").string()},
                              environment({"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=none"}),
                              [&](const std::string& line, pid_t pid) {
                                if (!killed && line.find("steps passed") != std::string::npos) {
                                  killed = pid;
                                  ::kill(pid, SIGKILL);
                                }
                              });
  ASSERT_NE(killed, 0) << first.log;
  ASSERT_EQ(first.status, 128 + SIGKILL) << first.log;

  // What the road wrote is there: the check below walks real files.
  const auto keys = home / "tmp" / ("payment-keys-" + std::to_string(killed));
  for (const auto& written :
       {keys / "private.pem",
        home / "Library" / "InstantMessaging" / "13800138000" / "messages.sqlite",
        home / "Library" / "Keychain" / "items", home / "Library" / "appdata" / "chatbuffer"}) {
    EXPECT_TRUE(fs::exists(written)) << written;
  }
  EXPECT_FALSE(fs::is_empty(home / "Library" / "appdata" / "chatbuffer")) << "no recording";
  EXPECT_TRUE(openToOthers(home).empty()) << "open to others:" << listed(openToOthers(home));

  // A session that still runs: this test's own process stands in for it.
  const auto running = home / "tmp" / ("payment-keys-" + std::to_string(::getpid()));
  fs::create_directories(running);
  std::ofstream(running / "private.pem") << "a running session's key";
  fs::permissions(running, fs::perms(0700));
  fs::permissions(running / "private.pem", fs::perms(0600));

  const auto second = program_run::runProgram(
      {TALVENOR_BINARY, "--headless", "--script", writeScript("start.script", kStartRoad).string(),
       "--shots", (folder / "shots").string()},
      environment({}), nullptr);
  EXPECT_EQ(second.status, 0) << second.log;
  EXPECT_FALSE(fs::exists(keys)) << "the killed session's keys outlived the next start";
  EXPECT_TRUE(fs::exists(running / "private.pem")) << "a running session's keys were removed";
  EXPECT_TRUE(openToOthers(home).empty()) << "open to others:" << listed(openToOthers(home));
}

}  // namespace private_home_test
