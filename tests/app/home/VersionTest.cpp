// The version checks: the home page's question, the update manager's
// question and its decision, and the download address it will open.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserManagerHomeItems.h"
#include "app/home/NewClientVersionDAO.h"
#include "app/home/UpdateManager.h"
#include "app/home/VersionDAO.h"
#include "net/TLUtil.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "support/DAOTest.h"
#include "support/FakeServer.h"
#include "support/RequestFixture.h"
#include "support/VisibleOverlays.h"

namespace {

using json = nlohmann::json;
using platform::RunLoop;

using VersionRecorder = DAORecorder;

class VersionTest : public RequestTest {
 protected:
  // The window is made after the base SetUp, so each test begins with its own application object
  // and no alerts.
  void SetUp() override {
    RequestTest::SetUp();
    freshWindow();
  }

  // A new application and key window, so no alert or opened address of an
  // earlier case is left.
  void freshWindow() {
    // The old application object ends first, so that the new window becomes key in its successor.
    // The list of opened addresses starts empty again with it.
    platform::endSharedObjectForTesting<UIApplication>();
    window = UIView::make<UIWindow>();
    window->makeKeyAndVisible();
  }
  static std::shared_ptr<UpdateManager> manager() { return UpdateManager::sharedUpdateManager(); }
  // Keeps three states apart: no value means the flag was never written or was removed, which
  // differs from a stored false. A stored value that is not a boolean would make get<bool>()
  // throw.
  static std::optional<bool> storedFlag() {
    const json value = NSUserDefaults::standardUserDefaults().objectForKey(kHasNewVersionKey);
    if (value.is_null()) return std::nullopt;
    return value.get<bool>();
  }
  static std::vector<std::shared_ptr<UIAlertView>> alerts() {
    return visibleOverlaysOfType<UIAlertView>();
  }
  // Titles come in index order, so a comparison also checks which index each button answers to.
  static std::vector<std::string> buttons(const UIAlertView& alert) {
    std::vector<std::string> titles;
    for (int i = 0; i < alert.numberOfButtons(); ++i) titles.push_back(alert.buttonTitleAtIndex(i));
    return titles;
  }
  static const std::vector<std::string>& opened() {
    return UIApplication::sharedApplication()->openedURLsForTesting();
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<VersionRecorder> recorder = std::make_shared<VersionRecorder>();
};

// The three replies are served in the order they are queued, one for each getNewClientList() call.
// In the first, versionNum() gives 1 from "upgradedRule" and not the "2.0.0" sent as "versionNum".
TEST_F(VersionTest, HomePageQuestionReadsTheRuleAsItsVersionNumber) {
  const auto dao = std::make_shared<NewClientVersionDAO>();
  dao->setDelegate(recorder);
  server.reply("getNewClientVersion",
               R"({"code":"0","upgradedRule":1,"descrip":"修复若干问题","versionNum":"2.0.0"})");
  server.reply("getNewClientVersion", R"({"code":"0","descrip":null})");
  server.reply("getNewClientVersion", R"({"code":"1","upgradedRule":2})");
  dao->getNewClientList();
  // The reply arrives asynchronously, so the object's values are read only after the delegate has
  // been told.
  ASSERT_TRUE(waitFor([&] { return recorder->reports.size() == 1; }));
  EXPECT_EQ(server.requests()[0].bodyJSON(),
            json({{"buildId", "16"}, {"location", "update_clientVersion$value$"}}));
  EXPECT_EQ(dao->versionNum(), 1);
  EXPECT_EQ(dao->description(), "修复若干问题");
  EXPECT_EQ(recorder->reports[0], (DAORecorder::Report{"finish", nullptr}));

  dao->getNewClientList();
  ASSERT_TRUE(waitFor([&] { return recorder->reports.size() == 2; }));
  EXPECT_EQ(dao->versionNum(), 0) << "no rule reads as 0";
  EXPECT_FALSE(dao->description());

  dao->getNewClientList();
  ASSERT_TRUE(waitFor([&] { return recorder->reports.size() == 3; }));
  // The refused reply carries a rule of 2, yet versionNum() stays 0: values from a refused reply
  // are not taken over.
  EXPECT_EQ(recorder->reports[2], (DAORecorder::Report{"fail", nullptr}));
  EXPECT_EQ(dao->versionNum(), 0);
}

// Unlike the home page's question, which finishes without details, this one passes the complete
// reply to its delegate, where the version decision needs several of its fields.
TEST_F(VersionTest, ManagersQuestionHasNoBodyAndHandsOverTheWholeReply) {
  const auto dao = std::make_shared<VersionDAO>();
  dao->setDelegate(recorder);
  const json reply = {{"code", "0"}, {"upgradedRule", 2}, {"versionNum", "3.1"}};
  server.reply("getNewClientVersion", reply.dump());
  dao->checkVersion();
  ASSERT_TRUE(waitFor([&] { return !recorder->reports.empty(); }));
  EXPECT_FALSE(server.requests()[0].field("body"));
  EXPECT_EQ(recorder->reports[0], (DAORecorder::Report{"finish", reply}));
}

// The manager creates its data object and becomes its delegate, but the request itself goes out
// only when checkVersion() is called on that object.
TEST_F(VersionTest, CheckVersionMakesItsQuestionButSendsNothing) {
  manager()->checkVersion();
  const auto made = manager()->versionDAO();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->delegate(), manager());
  manager()->checkVersion();
  EXPECT_EQ(manager()->versionDAO(), made) << "made once";
  // Lets work already posted to the main loop run, so that a request or alert started late would
  // still be noticed.
  RunLoop::main().runOnce();
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(VersionTest, ProcessVersionUpdateDecidesByRuleAndExactVersionText) {
  const std::string ours = TLUtil.appShortVersion();
  // The cases below count on "1.2.0" and "0.9" being different from our own version, so the test
  // stops here if that version is not the expected one.
  ASSERT_EQ(ours, "1.0.0") << "the test bundle has no version of its own";
  struct Case {
    const char* name;
    json reply;
    std::vector<std::string> buttons;  // empty: no alert
    std::optional<bool> flag;          // none: left unwritten
  } cases[] = {
      {"rule 0", {{"upgradedRule", 0}, {"versionNum", "9.9"}}, {}, false},
      {"no rule", {{"versionNum", "9.9"}}, {}, false},
      {"rule 2, our version", {{"upgradedRule", 2}, {"versionNum", ours}}, {}, std::nullopt},
      {"rule 1, our version", {{"upgradedRule", "1"}, {"versionNum", ours}}, {}, std::nullopt},
      {"rule 2, another version",
       {{"upgradedRule", 2}, {"versionNum", "1.2.0"}},
       {"否", "是"},
       true},
      {"rule 2, an older version",
       {{"upgradedRule", 2}, {"versionNum", "0.9"}},
       {"否", "是"},
       true},
      {"rule 2, a trailing zero",
       {{"upgradedRule", 2}, {"versionNum", ours + ".0"}},
       {"否", "是"},
       true},
      {"rule 1, no version", {{"upgradedRule", 1}, {"versionNum", nullptr}}, {"是"}, true},
      {"rule 3", {{"upgradedRule", 3}, {"versionNum", "5.0"}}, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    // The flag outlives a case. Without removing it, a value stored earlier would be mistaken for
    // one written by a case that should leave it unwritten.
    NSUserDefaults::standardUserDefaults().removeObjectForKey(kHasNewVersionKey);
    freshWindow();
    json reply = c.reply;
    reply["descrip"] = "新版本说明";
    manager()->processVersionUpdate(reply);
    const auto shown = alerts();
    if (c.buttons.empty()) {
      EXPECT_TRUE(shown.empty()) << c.name;
    } else {
      ASSERT_EQ(shown.size(), 1u) << c.name;
      EXPECT_EQ(shown[0]->title(), "发现新版本，是否去下载？") << c.name;
      EXPECT_EQ(shown[0]->message(), "新版本说明") << c.name;
      EXPECT_EQ(buttons(*shown[0]), c.buttons) << c.name;
      // With two buttons, "否" at index 0 is the cancel button. The single "是" of rule 1 comes
      // without a cancel button, hence -1.
      EXPECT_EQ(shown[0]->cancelButtonIndex(), c.buttons.size() == 2 ? 0 : -1) << c.name;
    }
    EXPECT_EQ(storedFlag(), c.flag) << c.name;
  }
  freshWindow();
  // A null reply must be tolerated and raise no alert.
  manager()->processVersionUpdate(nullptr);
  EXPECT_TRUE(alerts().empty());
}

// Only http and https addresses are opened. The scheme is matched regardless of case, and the
// address is passed on as it came, capitals included.
TEST_F(VersionTest, YesOpensOnlyAWebDownloadAddress) {
  struct Case {
    const char* name;
    json downloadUrl;
    std::vector<std::string> opened;
  } cases[] = {
      {"https", "https://example.org/talvenor.apk", {"https://example.org/talvenor.apk"}},
      {"http in capitals", "HTTP://example.org/a", {"HTTP://example.org/a"}},
      {"another scheme", "itms-services://?action=download", {}},
      {"a script", "javascript:alert(1)", {}},
      {"none", nullptr, {}},
  };
  for (const auto& c : cases) {
    freshWindow();
    manager()->processVersionUpdate(
        {{"upgradedRule", 1}, {"versionNum", "2.0"}, {"downloadUrl", c.downloadUrl}});
    ASSERT_EQ(alerts().size(), 1u) << c.name;
    // Rule 1 shows a single button, so index 0 is "是" here, whereas under rule 2 index 0 is "否".
    manager()->clickedButtonAtIndex(*alerts()[0], 0);
    EXPECT_EQ(opened(), c.opened) << c.name;
  }
}

TEST_F(VersionTest, NoOpensNothingAndAFailedCheckForgetsTheAddress) {
  manager()->processVersionUpdate(
      {{"upgradedRule", 2}, {"versionNum", "2.0"}, {"downloadUrl", "https://example.org/a"}});
  ASSERT_EQ(alerts().size(), 1u);
  // Holds on to the alert, because it is used again for the second click after the failed check.
  const auto alert = alerts()[0];
  manager()->clickedButtonAtIndex(*alert, 0);
  EXPECT_TRUE(opened().empty()) << "否";

  // The manager's own question fails: the address is gone, "是" opens nothing.
  manager()->checkVersion();
  server.reply("getNewClientVersion", R"({"code":"1"})");
  // The request is sent through the data object, since the manager's own checkVersion() only
  // creates it. The manager is the delegate, so the failure reaches it and clears the address.
  manager()->versionDAO()->checkVersion();
  ASSERT_TRUE(waitFor([&] { return !manager()->downloadUrl(); }));
  manager()->clickedButtonAtIndex(*alert, 1);
  EXPECT_TRUE(opened().empty());

  // A good reply goes through the decision.
  ASSERT_EQ(storedFlag(), true) << "from the prompt above";
  server.reply("getNewClientVersion", R"({"code":"0","upgradedRule":0})");
  manager()->versionDAO()->checkVersion();
  // The flag was true before this reply, so its change to false shows that the manager passed the
  // reply on to its decision, where rule 0 stores false.
  EXPECT_TRUE(waitFor([&] { return storedFlag() == false; }));
}

}  // namespace
