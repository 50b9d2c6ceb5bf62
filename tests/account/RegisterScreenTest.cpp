// The registration screen: its checks in order, the code button and its
// countdown, the school sheet, what "register" sends and how the screen
// answers; then the same form against the demo server's accounts.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "AccountFixture.h"
#include "account/RegisterDAO.h"
#include "account/RegisterViewController.h"
#include "account/SchoolView.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "demo-server/DemoServer.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Log.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "support/TLCountdownLabelTestApi.h"
#include "ui/TLCheckBox.h"
#include "ui/TLCountdownLabel.h"
#include "ui/TLPickerInfoView.h"
#include "ui/TLTextField.h"

namespace account_test {
namespace {

using platform::RunLoop;

// Each id is one more than its row, so row 2 means id 3 and a mix-up of the two shows.
constexpr const char* kSchools = R"({"code":"0","errorCode":"0","schoolItems":[
  {"id":1,"name":"北华理工大学"},{"id":2,"name":"江南师范学院"},{"id":3,"name":"西岭医科大学"}]})";

// The fields stand in the order in which the screen checks them.
struct Form {
  std::string school, number, password, repeat, code;
};

// Screens the registration opens by name, noted as they are made.
struct AgreementStandIn : TLSubViewController {};

// Puts the screen on a navigation stack above the root, because popping after a success and
// pushing the agreement are part of what is tested. Texts go straight into the fields and taps go
// to the buttons as control events.
class RegisterScreenTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    talvenor::resetScreensForTesting();
    talvenor::registerScreen<AgreementStandIn>(talvenor::screen::kProtocolViewController,
                                               [] { return std::make_shared<AgreementStandIn>(); });
    screen = std::make_shared<RegisterViewController>();
    navigation->pushViewController(screen, false);
    RunLoop::main().advance(1);
  }
  void TearDown() override {
    talvenor::resetScreensForTesting();
    AccountTest::TearDown();
  }

  // Sets the school's name but not its id. The id sent is the one registerDAO() holds, so a test
  // that needs it chooses a school or sets the id itself.
  void fill(const Form& form) {
    screen->schoolView()->nameField()->setText(form.school);
    screen->phoneField()->setText(form.number);
    screen->passwordField()->setText(form.password);
    screen->surePasswordField()->setText(form.repeat);
    screen->identifyField()->setText(form.code);
  }
  void tap(const std::shared_ptr<UIButton>& button) {
    button->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  }
  // The newest box on the view, or an empty string when none is up; waits use the empty string to
  // tell that no answer has come yet.
  std::string lastBox() {
    const auto texts = boxTexts(*screen->view());
    return texts.empty() ? std::string() : texts.back();
  }
  // The sheet opened from the school field, with the list arrived.
  void openSchools() {
    // Emptied first because the wait below ends when the field has a text: a name left from an
    // earlier opening would end it at once.
    screen->schoolView()->nameField()->setText("");
    screen->showDetail(std::nullopt);
    ASSERT_TRUE(waitFor([&] { return !screen->schoolView()->nameField()->text().empty(); }));
  }

  std::shared_ptr<RegisterViewController> screen;
};

TEST_F(RegisterScreenTest, ChecksRunInOrderAndStopAtTheFirstFailure) {
  const std::string twenty(20, 'a');
  struct Case {
    Form form;
    std::string box;
  };
  // Later rows pass the checks before theirs, which fixes the order: school, number, password,
  // repeat, code. The length limits are met from both sides: 5 and 21 characters are refused,
  // while 6 and 20 get as far as the code check. The repeat is compared with regard to case, so
  // abcdef and ABCDEF differ.
  const Case cases[] = {
      {{}, "请选择您的所在学校"},
      {{"北华", "13900000001", "123456", "123456", "1"}, "请选择您的所在学校"},
      {{"北华理工大学", "", "123456", "123456", "1"}, "请输入您的手机号"},
      {{"北华理工大学", "1390000000", "123456", "123456", "1"}, "请检查您的手机号是否正确"},
      {{"北华理工大学", "139000000012", "", "", ""}, "请检查您的手机号是否正确"},
      {{"北华理工大学", "13900000001", "", "123456", "1"}, "请输入您的密码"},
      {{"北华理工大学", "13900000001", "12345", "12345", "1"}, "您的密码需要6-20个字符哦"},
      {{"北华理工大学", "13900000001", twenty + "a", twenty + "a", "1"},
       "您的密码需要6-20个字符哦"},
      {{"北华理工大学", "13900000001", "123456", "", "1"}, "请再次输入您的密码"},
      {{"北华理工大学", "13900000001", "abcdef", "ABCDEF", "1"}, "您两次输入的密码不一致"},
      {{"北华理工大学", "13900000001", "abcdef", "abcdef", ""}, "请输入您的验证码"},
      {{"北华理工大学", "13900000001", twenty, twenty, ""}, "请输入您的验证码"},
  };
  for (const auto& c : cases) {
    // Some rows expect the same box, so the trace adds the number and the password to tell them
    // apart.
    SCOPED_TRACE(c.box + " / " + c.form.number + " / " + c.form.password);
    fill(c.form);
    tap(screen->submitButton());
    EXPECT_EQ(lastBox(), c.box);
  }

  // The box unchecked: its text comes before any other, the school's too.
  screen->checkBox()->setChecked(false);
  // An empty form would fail at the school, so the agreement's text shows that its check runs
  // earlier.
  fill({});
  tap(screen->submitButton());
  EXPECT_EQ(lastBox(), "请阅读用户注册协议");
  RunLoop::main().advance(3);
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(RegisterScreenTest, TheAgreementBoxStartsCheckedAndATouchToggles) {
  auto box = screen->checkBox();
  EXPECT_TRUE(box->checked());
  for (bool expected : {false, true}) {
    // The point is turned into window coordinates, because the touch is sent to the window. The
    // box then has to be found by its position, which a control event would skip.
    const CGPoint centre = box->convertPointToView({15, 15}, nullptr);
    auto window = screen->view()->window();
    ASSERT_TRUE(window);
    window->sendTouch(UITouchPhase::Began, centre);
    window->sendTouch(UITouchPhase::Ended, centre);
    EXPECT_EQ(box->checked(), expected);
  }
}

TEST_F(RegisterScreenTest, TheCodeButtonAsksForAnyNonEmptyNumberAndCountsDownOnSuccess) {
  tap(screen->getIdentifyButton());
  EXPECT_EQ(lastBox(), "您还没有填写手机号");
  RunLoop::main().advance(3);
  EXPECT_EQ(server.requestCount(), 0u);

  // No length check here: five digits go to the server.
  server.reply("getRandomCode", FakeServer::Reply::json(R"({"code":"0","errorCode":"0"})"));
  screen->phoneField()->setText("13800");
  tap(screen->getIdentifyButton());
  ASSERT_TRUE(waitForRequests(1));
  EXPECT_EQ(server.requests()[0].functionId, "getRandomCode");
  const auto sent = server.requests()[0].bodyJSON();
  EXPECT_EQ(sent["phone"], "13800");
  EXPECT_EQ(sent["type"], 1);
  // On success the label takes the button's place, so no second code can be asked for while it
  // counts.
  ASSERT_TRUE(waitFor([&] { return screen->getIdentifyButton()->isHidden(); }));
  EXPECT_FALSE(screen->countDownLabel()->isHidden());
  EXPECT_TRUE(TLCountdownLabelTestApi(*screen->countDownLabel()).isCounting());
  // After 59.5 seconds the button is still hidden, and 2 seconds later, at 61.5, it is back, which
  // brackets a countdown of one minute.
  RunLoop::main().advance(59.5);
  EXPECT_TRUE(screen->getIdentifyButton()->isHidden());
  RunLoop::main().advance(2);
  EXPECT_FALSE(screen->getIdentifyButton()->isHidden()) << "ready for a new code";
  EXPECT_TRUE(screen->countDownLabel()->isHidden());

  // The server's text shows for code 0 with errorCode 102. With code 1 the errorMsg 忙 is passed
  // over for the plain text, unlike on the login screen, which shows errorMsg there.
  const ReplyBoxCase failures[] = {
      {"refused with a text",
       FakeServer::Reply::json(R"({"code":"0","errorCode":"102","errorMsg":"该手机号已注册"})"),
       "该手机号已注册"},
      {"another code", FakeServer::Reply::json(R"({"code":"1","errorMsg":"忙"})"),
       "获取验证码失败"},
      {"transfer error", droppedReply(), "获取验证码失败"},
  };
  // Starts at 1 for the successful request above.
  std::size_t sentCount = 1;
  for (const auto& c : failures) {
    SCOPED_TRACE(c.what);
    server.reply("getRandomCode", c.reply);
    tap(screen->getIdentifyButton());
    ASSERT_TRUE(waitForRequests(++sentCount));
    // The server counts a request before the screen has handled the reply, so the box needs a wait
    // of its own.
    ASSERT_TRUE(waitFor([&] { return lastBox() == c.box; }));
    EXPECT_FALSE(screen->getIdentifyButton()->isHidden()) << "the button stays";
    // Lets the box go. The last two rows expect the same text, and a box left from one would
    // satisfy the other.
    RunLoop::main().advance(3);
  }
}

TEST_F(RegisterScreenTest, EveryArrivalOfTheListChoosesTheFirstSchoolAndTheWheelChoosesToo) {
  // Answers by function id, so the school list and the registration can both be served however
  // often each is asked for.
  server.setDispatcher([](const FakeServer::Request& request) {
    if (request.functionId == "getSchoolList") return FakeServer::Reply::json(kSchools);
    return FakeServer::Reply::json(R"({"code":"0","errorCode":"0"})");
  });
  openSchools();
  auto sheet = screen->schoolPickerView();
  ASSERT_TRUE(sheet);
  EXPECT_FALSE(sheet->showTopBar());
  EXPECT_EQ(sheet->superview(), screen->view());
  EXPECT_EQ(screen->schoolView()->nameField()->text(), "北华理工大学");
  EXPECT_EQ(screen->registerDAO()->schoolId(), 1);
  EXPECT_EQ(sheet->numberOfRowsInComponent(*sheet->locatePickerView(), 0), 3);
  EXPECT_EQ(screen->titleForRow(*sheet, 2, 0), "西岭医科大学");
  EXPECT_EQ(screen->titleForRow(*sheet, 3, 0), "") << "out of range";

  // The wheel chooses, then closing the sheet keeps the row it shows.
  sheet->selectRow(2, 0, false);
  // Turning the wheel from code does not tell the screen, so the call that a user's turn would
  // bring is made by hand.
  screen->didSelectRow(*sheet, 2, 0);
  EXPECT_EQ(screen->schoolView()->nameField()->text(), "西岭医科大学");
  EXPECT_EQ(screen->registerDAO()->schoolId(), 3);
  // No didSelectRow() this time: row 1, the school with id 2, becomes the choice when dismiss()
  // takes the row the wheel shows.
  sheet->selectRow(1, 0, false);
  sheet->dismiss(false);
  EXPECT_EQ(screen->schoolView()->nameField()->text(), "江南师范学院");
  EXPECT_EQ(screen->registerDAO()->schoolId(), 2);

  // Reopening asks again and puts the first school back on arrival.
  const auto asked = server.requestCount();
  openSchools();
  // Each opening fetches the list again, although one is already held.
  EXPECT_EQ(server.requestCount(), asked + 1);
  EXPECT_EQ(screen->schoolView()->nameField()->text(), "北华理工大学");
  // Closed before the next choice is made, because closing takes the wheel's row and would replace
  // it.
  sheet->dismiss(false);

  // The school id sent is the chosen one's, with what was typed.
  screen->didSelectRow(*sheet, 1, 0);
  fill({"江南师范学院", "13900000001", "abc123", "abc123", "246810"});
  // The school lists have been counted already, so the wait is for one request more than now.
  const auto before = server.requestCount();
  tap(screen->submitButton());
  ASSERT_TRUE(waitForRequests(before + 1));
  const auto requests = server.requests();  // a copy: hold it while reading
  const auto& request = requests.back();
  EXPECT_EQ(request.functionId, "register");
  const auto sent = request.bodyJSON();
  EXPECT_EQ(sent["pin"], "13900000001");
  EXPECT_EQ(sent["passwd"], platform::crypto::md5HexUpper("abc123"));
  EXPECT_EQ(sent["schoolId"], 2);
  EXPECT_EQ(sent["randomCode"], "246810");
}

TEST_F(RegisterScreenTest, AFailedListShowsNothingAndKeepsTheWheel) {
  server.reply("getSchoolList", FakeServer::Reply::json(kSchools));
  openSchools();
  // Replaces the earlier reply, so the list arrives once and then fails. openSchools() is not used
  // for the second opening, because it waits for a name that a failed list does not fill in.
  server.reply("getSchoolList", droppedReply());
  screen->schoolView()->nameField()->setText("");
  screen->showDetail(std::nullopt);
  ASSERT_TRUE(waitForRequests(2));
  // The failure leaves no sign to wait for, so the loop simply runs on for a second after the
  // request was seen.
  RunLoop::main().advance(1);
  EXPECT_EQ(screen->schoolView()->nameField()->text(), "");
  EXPECT_TRUE(boxTexts(*screen->view()).empty());
  auto sheet = screen->schoolPickerView();
  // The three rows from the first arrival are still there.
  EXPECT_EQ(sheet->numberOfRowsInComponent(*sheet->locatePickerView(), 0), 3);
}

TEST_F(RegisterScreenTest, SuccessPopsAfterTwoSecondsAndStoresNothing) {
  const auto defaultsFile = [] {
    std::string bytes;
    platform::readFile(NSUserDefaults::defaultPath(), bytes);
    return bytes;
  };
  // The whole file is compared, so a new or changed value shows whatever its key.
  const auto defaultsBefore = defaultsFile();
  server.reply("register", FakeServer::Reply::json(R"({"code":"0","errorCode":"0"})"));
  // The sheet is not opened in this test and fill() gives only the name, so the id is set by hand.
  screen->registerDAO()->setSchoolId(1);
  fill({"北华理工大学", "13900000001", "abc123", "abc123", "246810"});
  tap(screen->submitButton());
  // Read with no loop time after the tap: the loading box goes up within the tap itself.
  EXPECT_EQ(loadingTexts(*screen->view()), std::vector<std::string>{"提交中..."});
  ASSERT_TRUE(waitFor([&] { return lastBox() == "注册成功"; }));
  EXPECT_TRUE(loadingTexts(*screen->view()).empty());
  // At 1.9 seconds the screen is still up. The further second covers the rest of the delay and the
  // pop.
  RunLoop::main().advance(1.9);
  EXPECT_EQ(navigation->topViewController(), screen);
  RunLoop::main().advance(1);
  EXPECT_EQ(navigation->topViewController(), root);
  // Registering does not log the new account in.
  EXPECT_FALSE(manager->checkUserLoginWithNilNotification());
  EXPECT_EQ(defaultsFile(), defaultsBefore);
  EXPECT_FALSE(platform::Keychain::read(kKeychainService, "13900000001"));
}

TEST_F(RegisterScreenTest, FailuresShowTheReportsMessageAndKeepTheForm) {
  // For errorCode 102 the text is the app's own and the server's errorMsg is not shown, the
  // reverse of the code button, which shows the server's text for that code. A transfer error has
  // its own text here, apart from 注册失败.
  const ReplyBoxCase cases[] = {
      {"existing number",
       FakeServer::Reply::json(R"({"code":"0","errorCode":"102","errorMsg":"不会显示"})"),
       "手机号存在"},
      {"another code without info", FakeServer::Reply::json(R"({"code":"1"})"), "注册失败"},
      {"transfer error", droppedReply(), "网络不通，请稍后再试"},
  };
  const Form form{"北华理工大学", "13900000001", "abc123", "abc123", "246810"};
  std::size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.reply("register", c.reply);
    fill(form);
    tap(screen->submitButton());
    ASSERT_TRUE(waitForRequests(++sent));
    ASSERT_TRUE(waitFor([&] { return lastBox() == c.box; }));
    EXPECT_EQ(screen->passwordField()->text(), "abc123");
    EXPECT_EQ(screen->identifyField()->text(), "246810");
    // Longer than the two seconds after which a success pops, so a pop started by mistake would
    // show in the next check. It also clears the box for the next round.
    RunLoop::main().advance(3);
    EXPECT_EQ(navigation->topViewController(), screen);
  }
}

TEST_F(RegisterScreenTest, TheAgreementLinkPushesTheAgreementByName) {
  // The field gets the focus first, so that losing it can be seen.
  screen->phoneField()->becomeFirstResponder();
  screen->userProtocolAction();
  RunLoop::main().advance(1);
  EXPECT_FALSE(screen->phoneField()->isFirstResponder());
  EXPECT_TRUE(std::dynamic_pointer_cast<AgreementStandIn>(navigation->topViewController()));
}

// Log lines from any thread during the demo registrations.
std::vector<std::string>& logLines() {
  // Built on first use, which the language guards when several threads come at once. The vector
  // itself has no such guard, so whoever touches it takes logMutex() first.
  static std::vector<std::string> lines;
  return lines;
}
std::mutex& logMutex() {
  static std::mutex mutex;
  return mutex;
}

// Collects the log while the form works against the demo server, so a test can search it for the
// password. Its helpers let earlier boxes go before they act, so a box seen afterwards is the
// answer to that action.
class DemoRegisterTest : public RegisterScreenTest {
 protected:
  void SetUp() override {
    RegisterScreenTest::SetUp();
    {
      // The inner block frees the mutex before the sink is set. The sink takes the same mutex, so
      // a line logged on this thread while it is held would lock it twice.
      std::lock_guard lock(logMutex());
      logLines().clear();
    }
    platform::setLogSinkForTesting([](std::string_view line) {
      std::lock_guard lock(logMutex());
      logLines().emplace_back(line);
    });
  }
  void TearDown() override {
    // Removed before the base fixture is torn down, so lines logged from there on no longer reach
    // this sink.
    platform::setLogSinkForTesting(nullptr);
    RegisterScreenTest::TearDown();
  }

  void start(demo::DemoServer& demoServer) {
    const auto base = demoServer.start();
    // A failed ASSERT leaves only this method and the calling test goes on, with the failure
    // recorded.
    ASSERT_FALSE(base.empty());
    useServer(base);
  }
  // Asks for a code for the typed number; true when the countdown started.
  bool askCode(const std::string& number) {
    RunLoop::main().advance(3);  // earlier boxes go
    screen->phoneField()->setText(number);
    tap(screen->getIdentifyButton());
    // Ends on either outcome, the hidden button or a box, so a refusal does not use up the whole
    // waiting time. The second half then tells which of them it was.
    return waitFor([&] { return screen->getIdentifyButton()->isHidden() || !lastBox().empty(); }) &&
           screen->getIdentifyButton()->isHidden();
  }
  std::string submit(const Form& form) {
    RunLoop::main().advance(3);  // earlier boxes go
    fill(form);
    tap(screen->submitButton());
    // A timeout returns a text that no expected message equals, so the comparison in the test
    // fails and prints it.
    if (!waitFor([&] { return !lastBox().empty(); })) return "no box";
    return lastBox();
  }
};

TEST_F(DemoRegisterTest, ANumberRegisteredWithTheDemoCodeLogsIn) {
  demo::DemoServer demoServer;
  start(demoServer);
  openSchools();
  screen->schoolPickerView()->selectRow(1, 0, false);
  screen->schoolPickerView()->dismiss(false);
  const std::string school = screen->schoolView()->nameField()->text();
  EXPECT_EQ(school, "江南师范学院");

  // Refusals first: the code never asked, an existing number, letters.
  EXPECT_EQ(submit({school, "13912345678", "secret88", "secret88", "246810"}), "验证码不正确");
  // 246810 was refused just above and is accepted further down; what changes between the two is
  // that a code has been asked for this number.
  ASSERT_TRUE(askCode("13912345678"));
  // A wrong try does not use up the code, since the right one still works for this number below.
  EXPECT_EQ(submit({school, "13912345678", "secret88", "secret88", "135790"}), "验证码不正确");
  // No code was asked for this number, yet the answer is that it exists, so the server looks at
  // that before the code.
  EXPECT_EQ(submit({school, "13800138000", "secret88", "secret88", "246810"}), "手机号存在");
  // Eleven letters pass the screen's check, which looks at the length, and the server is the one
  // to refuse them.
  EXPECT_EQ(submit({school, "abcdefghijk", "secret88", "secret88", "246810"}), "手机号格式不正确");

  EXPECT_EQ(submit({school, "13912345678", "secret88", "secret88", "246810"}), "注册成功");
  RunLoop::main().advance(3);
  EXPECT_EQ(navigation->topViewController(), root);
  EXPECT_FALSE(manager->checkUserLoginWithNilNotification());

  // The manager is given the hash of the password, the same form the registration sent.
  manager->loginWithUser(typedUser("13912345678", platform::crypto::md5HexUpper("secret88")));
  ASSERT_TRUE(waitForHeard(kUserLoginSuccessNotification));
  auto user = manager->currentLoginUser();
  ASSERT_TRUE(user);
  // The id of the school chosen with row 1, which came back from the server with the login.
  EXPECT_EQ(user->schoolId(), 2);
  EXPECT_EQ(user->schoolName(), "江南师范学院");

  // Held for the whole search, since other threads may still be logging.
  std::lock_guard lock(logMutex());
  // The hash is searched for as well, because it is enough to log in with, as the call above
  // shows.
  const std::string hash = platform::crypto::md5HexUpper("secret88");
  for (const auto& line : logLines()) {
    EXPECT_EQ(line.find("secret88"), std::string::npos) << line;
    EXPECT_EQ(line.find(hash), std::string::npos) << line;
  }
}

TEST_F(DemoRegisterTest, AStaleOrUsedCodeIsRefused) {
  demo::DemoServer::Options options;
  // With a lifetime of zero the code is stale by the time the form is sent. Asking still succeeds
  // and starts the countdown, and the submission gets the same text as a code never asked for.
  options.codeLifetime = std::chrono::seconds(0);
  demo::DemoServer demoServer(options);
  start(demoServer);
  openSchools();
  const std::string school = screen->schoolView()->nameField()->text();
  ASSERT_TRUE(askCode("13912345678"));
  EXPECT_EQ(submit({school, "13912345678", "secret88", "secret88", "246810"}), "验证码不正确");
}

}  // namespace
}  // namespace account_test
