// The README's section on scripts kept honest: every #id it names must be
// reached by a script walk of these tests, and the walk here reaches those
// no other road does (the overlays, the press-to-talk button, the shop's
// and canteen's own back buttons), checking each on screen as it goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "DemoScriptFixture.h"
#include "platform/foundation/Settings.h"
#include "shell/DemoChat.h"

namespace readme_script_test {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The ids the README's script section names ("#login.account",
// `#alertOverlay`), less the placeholders of its step list.
std::set<std::string> readmeIds() {
  const std::string readme = readText(fs::path(TALVENOR_SOURCE_DIR) / "README.md");
  const auto start = readme.find("\n## Headless runs");
  const auto end = readme.find("\n## ", start + 1);
  const std::string section = readme.substr(start, end - start);
  std::set<std::string> ids;
  static const std::regex kId(R"(#([A-Za-z][A-Za-z0-9_]*(?:\.[A-Za-z0-9_]+)*))");
  for (std::sregex_iterator at(section.begin(), section.end(), kId), none; at != none; ++at) {
    ids.insert((*at)[1]);
  }
  ids.erase("id");
  ids.erase("accessibilityId");
  return ids;
}

class ReadmeScriptTest : public DemoScriptTest {
 protected:
  ReadmeScriptTest() : DemoScriptTest("readme") {}

  void SetUp() override {
    DemoScriptTest::SetUp();
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, server.baseURL()},
                                       {platform::Settings::kChatPassword, "readme-chat-test"}});
    ASSERT_TRUE(shell::installDemoChat(server));
  }

  // Runs one leg of the walk; then, when given, the view `shown` must be on
  // screen.
  void leg(const std::string& source, const char* shown = nullptr) {
    ASSERT_EQ(run(source), "");
    if (!shown) return;
    EXPECT_TRUE(driver.viewWithId(shown)) << "#" << shown << " after:\n" << source;
  }
};

TEST_F(ReadmeScriptTest, EveryIdTheReadmeNamesIsReachedByAScriptWalk) {
  const auto ids = readmeIds();
  ASSERT_GE(ids.size(), 10u) << "the README's script section lost its ids";
  // A walk reaches an id by a step on it that passes, or by a look on
  // screen after its steps: the script tests' sources say which.
  std::string walks;
  for (const auto& file : fs::directory_iterator(fs::path(TALVENOR_SOURCE_DIR) / "tests/shell")) {
    if (file.path().extension() == ".cpp") walks += readText(file.path());
  }
  for (const auto& id : ids) {
    SCOPED_TRACE(id);
    const bool stepped = std::regex_search(
        walks, std::regex("\\n(tap|press|swipe [a-z]+) #" +
                          std::regex_replace(id, std::regex(R"(\.)"), R"(\.)") + "\\b"));
    const bool looked =
        walks.find("viewWithId(\"" + id + "\")") != std::string::npos ||
        walks.find("\n      \"" + id + "\");") != std::string::npos;  // a leg's look
    EXPECT_TRUE(stepped || looked) << "no script walk reaches #" << id;
  }
}

TEST_F(ReadmeScriptTest, TheOverlaysTheBackButtonsAndThePressToTalkButtonAreReached) {
  leg(R"(
wait "洗浴"
tap "洗浴"
)" + demo_login::kFormSteps +
          R"(wait "洗浴服务"
tap "卡片查询"
wait "卡片编号如下图红框内所示"
tap #bathQuery.submit
)",
      "progressHUD");
  leg(R"(
advance 3
tap #nav.back
advance 1
tap #nav.back
wait "添加更多"
push {"key": "ticket", "valMap": "{\"money\": 1250}"}
)",
      "couponOverlay");
  leg(R"(
tap #couponRemove
advance 1
push {"key": "getRepairList"}
wait "已提交"
tap #repairs.add
advance 1
tap #repairs.type
wait "门窗锁具"
)",
      "pickerInfoMask");
  leg(R"(
tap #pickerInfoMask
advance 1
tap #repairs.addPhoto
wait "本地上传"
)",
      "actionSheetOverlay");
  leg(R"(
tap "取消"
advance 1
tap #nav.back
advance 1
tap #nav.back
advance 1
push {"key": "getOrderFormList"}
wait "SP2026001250"
tap #order.SP2026001250.one
advance 1
)",
      "alertOverlay");
  leg(R"(
tap "取消"
advance 1
tap #nav.back
advance 1
push {"key": "getOrderTypeList"}
advance 2
tap #shop.back
advance 1
push {"key": "getDishes"}
advance 2
tap #canteen.back
advance 1
tap "客服"
advance 2
tap #service.agent.1
wait "在线客服"
advance 2
tap #chat.toolbar.style
advance 1
press #chat.toolbar.record 2
advance 2
)");
}

}  // namespace
}  // namespace readme_script_test
