// The demo accounts on their own: which numbers get a code, what a code is
// good for, the order of the registration's refusals, a new account that
// logs in with a session naming it; the recovery, the password and number
// changes of the session's account and the payment reset's code.
#include "demo-server/DemoAccounts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "demo-server/DemoServer.h"

namespace {

using nlohmann::json;

// Codes are not read back from the server: the tests send this fixed value as the one a user would
// have received, and the first test also looks for it in the printed line. They depend on the demo
// server issuing the same code for each number they use.
constexpr const char* kDemoCode = "246810";
// MD5 of "secret88", upper-case, as the app sends it.
constexpr const char* kHash = "E3899008B43C5932BEBC50D15F2B1EA2";

// gtest builds a new fixture for each test, so accounts registered and codes issued in one test do
// not reach the next. Requests go straight into `accounts.answer` with no server running; the
// reply comes back as JSON, and the codes issued are seen through `printed`.
class DemoAccountsTest : public testing::Test {
 protected:
  // Calls without a session: the empty string is the caller's, and a session opened by the call is
  // dropped. The envelope passed in already says success, so a refusal shows as a change to it.
  json call(const std::string& functionId, const json& params) {
    std::string session;
    return accounts.answer(functionId, params,
                           {{"code", "0"}, {"errorCode", "0"}, {"errorMsg", ""}}, "", session);
  }
  // The type says what the code is for. As used below, 1 is for registering, 2 for recovering a
  // password (and the payment reset), 3 for changing the number; a code of one type does not serve
  // for another.
  json code(const std::string& number, int type) {
    return call("getRandomCode", {{"phone", number}, {"type", type}});
  }
  // The default school, 2, is what the login test later expects back as `schoolId`. Pass another
  // id only to test the school check.
  json enrol(const std::string& number, const std::string& randomCode, int school = 2) {
    return call(
        "register",
        {{"pin", number}, {"passwd", kHash}, {"schoolId", school}, {"randomCode", randomCode}});
  }

  // Must stay declared before `accounts`: members are destroyed in reverse order, and the callback
  // given to `accounts` appends to this vector through `this`.
  std::vector<std::string> printed;
  // Codes live 300 seconds here, so none goes stale while a test runs; the lifetime of zero
  // further down covers that case.
  demo::DemoAccounts accounts{
      demo::DemoServer::defaultDataDir(),
      {std::chrono::seconds(300), [this](const std::string& line) { printed.push_back(line); }}};
};

TEST_F(DemoAccountsTest, CodesGoOnlyToNumbersThatFitTheirType) {
  struct Case {
    const char* number;
    int type;
    const char* errorCode;
  };
  // 13800138000 has an account from the start and 13912345678 has none, so type 1 accepts the
  // second number, and types 2 and 3 the first. The last three rows fail for other reasons: ten
  // digits, eleven letters, and a type that is not known.
  const Case cases[] = {
      {"13912345678", 1, "0"},  {"13800138000", 1, "102"}, {"13800138000", 2, "0"},
      {"13800138000", 3, "0"},  {"13912345678", 2, "103"}, {"13912345678", 3, "103"},
      {"1391234567", 1, "101"}, {"abcdefghijk", 1, "101"}, {"13912345678", 4, "104"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.number) + " type " + std::to_string(c.type));
    const auto reply = code(c.number, c.type);
    // These refusals are told in `errorCode` alone; the outer `code` stays "0", so checking just
    // that would miss them.
    EXPECT_EQ(reply["code"], "0");
    EXPECT_EQ(reply["errorCode"], c.errorCode);
    if (std::string(c.errorCode) != "0") {
      EXPECT_FALSE(reply["errorMsg"].get<std::string>().empty());
    }
  }
  EXPECT_EQ(code("12", 1)["errorMsg"], "手机号格式不正确");
  // Three is the number of rows above that expect "0"; the refused ones, and the extra call for
  // "12", must add no line. It is an ASSERT because `printed[0]` is read next.
  ASSERT_EQ(printed.size(), 3u) << "one line per code issued";
  EXPECT_NE(printed[0].find(kDemoCode), std::string::npos) << printed[0];
}

// The steps build on each other: codes asked for and accounts made in earlier lines decide the
// later answers, so moving a line changes what the following ones prove.
TEST_F(DemoAccountsTest, RegistrationRefusesInOrderAndACodeServesOnce) {
  // The number's form first, then an existing account, then the code.
  EXPECT_EQ(enrol("abcdefghijk", kDemoCode)["errorCode"], "101");
  // The code is wrong here as well, yet 102 is expected: the check for an existing account comes
  // before the check of the code.
  EXPECT_EQ(enrol("13800138000", "000000")["errorCode"], "102");
  EXPECT_EQ(enrol("13912345678", kDemoCode)["errorCode"], "100") << "never asked";
  code("13912345678", 2);  // refused: another type's code is no use either
  // This code is left unused until the end of the sequence, where it still registers its own
  // number. Registering other numbers in between must not spend it.
  code("13700000000", 1);
  EXPECT_EQ(enrol("13912345678", kDemoCode)["errorCode"], "100") << "asked for another number";
  code("13912345678", 1);
  // A wrong guess does not spend the code, since the right one is still accepted two calls later.
  // The unknown school on the next line, sent with the right code, leaves it usable too.
  EXPECT_EQ(enrol("13912345678", "135790")["errorCode"], "100") << "wrong code";
  EXPECT_EQ(enrol("13912345678", kDemoCode, 99)["errorCode"], "7") << "no such school";
  EXPECT_EQ(enrol("13912345678", kDemoCode)["errorCode"], "0");
  // The code was spent by the call before, but the answer is 102 and not 100, again because the
  // account is looked up first.
  EXPECT_EQ(enrol("13912345678", kDemoCode)["errorCode"], "102") << "registered now";
  code("13700000001", 1);
  EXPECT_EQ(enrol("13700000001", kDemoCode)["errorCode"], "0");
  EXPECT_EQ(enrol("13700000000", kDemoCode)["errorCode"], "0") << "its code still good";

  // A reset forgets the accounts registered and the codes issued.
  code("13600000000", 1);
  accounts.reset();
  // Before the reset this number would have got 102. Getting 100 shows that the account check now
  // passes and the code is the first thing to fail.
  EXPECT_EQ(enrol("13912345678", "000000")["errorCode"], "100") << "no longer registered";
  EXPECT_EQ(enrol("13600000000", kDemoCode)["errorCode"], "100") << "its code forgotten";
}

// A registration by number alone issues the code "register" then takes.
TEST_F(DemoAccountsTest, RegisteringANumberAloneIssuesItsRegistrationCode) {
  const auto regNumber = [&](const std::string& number) {
    std::string session;
    // The reply handed in carries a `success` text. A refusal must remove it and explain itself in
    // `message`, while an accepted number keeps the text and gets no `message`.
    return accounts.answer(
        "regMobileNum", {{"mobileNum", number}},
        {{"code", "0"}, {"errorCode", "0"}, {"errorMsg", ""}, {"success", "验证码已发送"}}, "",
        session);
  };
  struct Case {
    const char* number;
    const char* errorCode;
    const char* message;
  };
  const Case cases[] = {
      {"1391234567", "101", "手机号格式不正确"},
      {"13800138000", "102", "该手机号已注册"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const auto reply = regNumber(c.number);
    EXPECT_EQ(reply["errorCode"], c.errorCode);
    EXPECT_EQ(reply["message"], c.message);
    EXPECT_FALSE(reply.contains("success"));
  }
  EXPECT_TRUE(printed.empty()) << "no code for a refused number";

  const auto reply = regNumber("13912345678");
  EXPECT_EQ(reply["errorCode"], "0");
  EXPECT_EQ(reply["success"], "验证码已发送");
  EXPECT_FALSE(reply.contains("message"));
  ASSERT_EQ(printed.size(), 1u);
  // No `getRandomCode` call comes before this, so the code accepted here can only be the one
  // issued by "regMobileNum".
  EXPECT_EQ(enrol("13912345678", kDemoCode)["errorCode"], "0");
}

TEST_F(DemoAccountsTest, AStaleCodeIsRefused) {
  // A lifetime of zero makes the code stale as soon as it is issued, so the test needs no waiting.
  // It needs an instance of its own because the fixture's codes last 300 seconds.
  demo::DemoAccounts quick{demo::DemoServer::defaultDataDir(), {std::chrono::seconds(0), {}}};
  std::string session;
  const json envelope = {{"code", "0"}, {"errorCode", "0"}, {"errorMsg", ""}};
  quick.answer("getRandomCode", {{"phone", "13912345678"}, {"type", 1}}, envelope, "", session);
  // The number, the code and the school would all pass in time, which leaves the code's age as the
  // reason for the 100.
  const auto reply = quick.answer(
      "register",
      {{"pin", "13912345678"}, {"passwd", kHash}, {"schoolId", 1}, {"randomCode", kDemoCode}},
      envelope, "", session);
  EXPECT_EQ(reply["errorCode"], "100");
}

TEST_F(DemoAccountsTest, ANewAccountLogsInWithItsSchoolAndASessionNamingIt) {
  code("13912345678", 1);
  ASSERT_EQ(enrol("13912345678", kDemoCode)["errorCode"], "0");
  const json envelope = {{"code", "0"}, {"errorCode", "0"}, {"errorMsg", ""}};
  std::string session;
  auto wrong =
      accounts.answer("login", {{"pin", "13912345678"}, {"passwd", "00"}}, envelope, "", session);
  EXPECT_EQ(wrong["errorCode"], "1001");
  // The session is an output argument that a refused login must leave empty. The same variable
  // takes the good login's session below, so this has to be checked first.
  EXPECT_TRUE(session.empty());

  // The hash compares whatever its case.
  std::string lower = kHash;
  // `std::tolower` is undefined for negative values other than EOF, which a plain `char` may hold,
  // hence the cast to `unsigned char`.
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto login =
      accounts.answer("login", {{"pin", "13912345678"}, {"passwd", lower}}, envelope, "", session);
  EXPECT_EQ(login["code"], "0");
  EXPECT_EQ(login["pin"], "13912345678");
  EXPECT_EQ(login["phone"], "13912345678");
  EXPECT_EQ(login["schoolId"], 2);
  EXPECT_EQ(login["schoolName"], "江南师范学院");
  EXPECT_EQ(login["memberFlag"], 0);
  EXPECT_EQ(login["realname"], "") << "the demo account's fields, empty";
  EXPECT_GT(login["uid"].get<long long>(), 10086);
  // The profile is sent back from the stored account, so the password hash must be kept out of it.
  EXPECT_FALSE(login.contains("passwd"));
  ASSERT_FALSE(session.empty());
  EXPECT_EQ(accounts.accountOfSession(session), "13912345678");

  std::string none;
  // Logging out takes the account from the caller's session, the fourth argument; `none` fills
  // only the output slot. Afterwards the session must resolve to no account.
  accounts.answer("logout", json::object(), envelope, session, none);
  EXPECT_EQ(accounts.accountOfSession(session), std::nullopt);
}

// The demo account's password, as the app sends it (MD5 of "123456").
constexpr const char* kDemoHash = "E10ADC3949BA59ABBE56E057F20F883E";

// Adds calls made on behalf of a logged-in account. Tests may change the demo account's password
// or number freely, as each one starts from a new `accounts`.
class DemoAccountChangesTest : public DemoAccountsTest {
 protected:
  // Unlike `call`, this passes a session as the caller's. The output session is dropped, so logins
  // that need theirs go through `logIn`.
  json callAs(const std::string& functionId, const json& params, const std::string& session) {
    std::string ignored;
    return accounts.answer(functionId, params,
                           {{"code", "0"}, {"errorCode", "0"}, {"errorMsg", ""}}, session, ignored);
  }
  // A new session of that account; empty when the login is refused.
  std::string logIn(const std::string& pin, const std::string& passwd) {
    // Stays empty unless the login succeeds, so callers can test `empty()` instead of reading the
    // reply.
    std::string session;
    accounts.answer("login", {{"pin", pin}, {"passwd", passwd}},
                    {{"code", "0"}, {"errorCode", "0"}, {"errorMsg", ""}}, "", session);
    return session;
  }
  // The empty `pin` leaves the session to say whose number changes. The tags pick the parts to
  // update: `phoneTag` "1" asks for a new number, `passwordTag` "0" leaves the password alone.
  json changePhone(const std::string& session, const std::string& number,
                   const std::string& randomCode = kDemoCode) {
    return callAs("updateUserInfo",
                  {{"pin", ""},
                   {"passwordTag", "0"},
                   {"randomCode", randomCode},
                   {"phoneTag", "1"},
                   {"phone", number}},
                  session);
  }
};

TEST_F(DemoAccountChangesTest, RecoveryRefusesInOrderAndReplacesTheHash) {
  const auto recover = [&](const std::string& pin, const std::string& passwd,
                           const std::string& randomCode = kDemoCode) {
    // `value` yields an empty string if the reply has no `errorCode`, so a missing field fails the
    // comparison instead of throwing.
    return call("findPasswd", {{"pin", pin}, {"randomCode", randomCode}, {"passwd", passwd}})
        .value("errorCode", "");
  };
  EXPECT_EQ(recover("13912345678", kHash), "103");
  // No code has been asked for yet, so 7 rather than 100 shows that the form of the password is
  // checked before the code.
  EXPECT_EQ(recover("13800138000", "123456"), "7") << "not a hash";
  EXPECT_EQ(recover("13800138000", kHash), "100") << "never asked";
  code("13800138000", 3);
  EXPECT_EQ(recover("13800138000", kHash), "100") << "a change code is no recovery code";
  code("13800138000", 2);
  // The wrong code is refused without spending the real one, which the next call uses.
  EXPECT_EQ(recover("13800138000", kHash, "135790"), "100");
  EXPECT_EQ(recover("13800138000", kHash), "0");
  EXPECT_EQ(recover("13800138000", kHash), "100") << "used up";
  EXPECT_TRUE(logIn("13800138000", kDemoHash).empty());
  EXPECT_FALSE(logIn("13800138000", kHash).empty());
}

TEST_F(DemoAccountChangesTest, UpdatesActOnTheSessionsAccountOnly) {
  const json passwordChange = {{"pin", "13800138000"},
                               {"passwordTag", "1"},
                               {"oldPassword", kDemoHash},
                               {"newPassword", kHash}};
  // The `pin` names an existing account and the old password is right, but without a session that
  // counts for nothing. The refusal is in the outer `code`, "3", unlike the other refusals here;
  // an unknown session gets the same.
  const auto anonymous = callAs("updateUserInfo", passwordChange, "");
  EXPECT_EQ(anonymous["code"], "3");
  EXPECT_EQ(callAs("updateUserInfo", passwordChange, "FFFF")["code"], "3");

  const auto session = logIn("13800138000", kDemoHash);
  ASSERT_FALSE(session.empty());
  json wrongOld = passwordChange;
  // Sends the new hash as the old one. `wrongOld` is a full copy, so `passwordChange` stays valid
  // for the next call.
  wrongOld["oldPassword"] = kHash;
  EXPECT_EQ(callAs("updateUserInfo", wrongOld, session)["errorCode"], "105");
  EXPECT_EQ(callAs("updateUserInfo", passwordChange, session)["errorCode"], "0");
  EXPECT_TRUE(logIn("13800138000", kDemoHash).empty());
  EXPECT_FALSE(logIn("13800138000", kHash).empty());
}

TEST_F(DemoAccountChangesTest, TaggedNameAndStudentNumberJoinTheProfileOnlyWhenAllPasses) {
  code("13912345678", 1);
  ASSERT_EQ(enrol("13912345678", kDemoCode)["errorCode"], "0");
  const auto session = logIn("13912345678", kHash);
  ASSERT_FALSE(session.empty());
  const json completion = {{"pin", ""},           {"passwordTag", "0"},
                           {"realnameTag", "1"},  {"realname", "王思雨"},
                           {"studentIdTag", "1"}, {"studentId", "2016020417"}};
  // The name and student number are still valid here; only the added number change is bad. Both
  // its number and its code are wrong, and 100 shows that the code is judged before the number's
  // form.
  json refused = completion;
  refused["phoneTag"] = "1";
  refused["phone"] = "139";
  refused["randomCode"] = "000000";
  EXPECT_EQ(callAs("updateUserInfo", refused, session)["errorCode"], "100");
  std::string ignored;
  // The login reply carries the profile, so logging in again is how the test reads the stored
  // fields; the new session is not needed.
  auto profile =
      accounts.answer("login", {{"pin", "13912345678"}, {"passwd", kHash}},
                      {{"code", "0"}, {"errorCode", "0"}, {"errorMsg", ""}}, "", ignored);
  EXPECT_EQ(profile["realname"], "") << "a refused update changes nothing";
  EXPECT_EQ(callAs("updateUserInfo", completion, session)["errorCode"], "0");
  profile = accounts.answer("login", {{"pin", "13912345678"}, {"passwd", kHash}},
                            {{"code", "0"}, {"errorCode", "0"}, {"errorMsg", ""}}, "", ignored);
  EXPECT_EQ(profile["realname"], "王思雨");
  EXPECT_EQ(profile["studentId"], "2016020417");
}

TEST_F(DemoAccountChangesTest, ANumberChangeNeedsTheChangeCodeAndRenamesTheAccount) {
  // Registers a second account so that its number can serve below as the one already taken.
  code("13912345678", 1);
  ASSERT_EQ(enrol("13912345678", kDemoCode)["errorCode"], "0");
  const auto session = logIn("13800138000", kDemoHash);
  ASSERT_FALSE(session.empty());

  EXPECT_EQ(changePhone(session, "13900000000")["errorCode"], "100") << "never asked";
  // The change code belongs to the number the account has now. The new number has no account, so
  // this request issues nothing.
  code("13900000000", 3);  // for the new number: refused, and no use
  EXPECT_EQ(changePhone(session, "13900000000")["errorCode"], "100");
  code("13800138000", 3);
  struct Case {
    const char* number;
    const char* errorCode;
  };
  // Ten digits, then a good number with spaces around it, which must not be trimmed, then the
  // second account's number. None of them spends the change code, as the last change below still
  // succeeds with it.
  const Case refusals[] = {{"1390000000", "101"}, {" 13900000000 ", "101"}, {"13912345678", "102"}};
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(changePhone(session, c.number)["errorCode"], c.errorCode);
  }
  EXPECT_EQ(changePhone(session, "13900000000", "135790")["errorCode"], "100");
  EXPECT_EQ(changePhone(session, "13900000000")["errorCode"], "0");
  // The session was opened under the old number and must now resolve to the new one, without
  // another login.
  EXPECT_EQ(accounts.accountOfSession(session), "13900000000") << "the session follows";

  EXPECT_TRUE(logIn("13800138000", kDemoHash).empty());
  std::string fresh;
  const auto login = accounts.answer("login", {{"pin", "13900000000"}, {"passwd", kDemoHash}},
                                     {{"code", "0"}}, "", fresh);
  EXPECT_EQ(login["pin"], "13900000000");
  EXPECT_EQ(login["phone"], "13900000000");
  EXPECT_EQ(login["realname"], "李明轩") << "the rest of the profile stays";
}

TEST_F(DemoAccountChangesTest, APaymentResetTakesTheSessionsRecoveryCode) {
  const auto session = logIn("13800138000", kDemoHash);
  ASSERT_FALSE(session.empty());
  EXPECT_FALSE(accounts.takeRecoveryCode(session, kDemoCode)) << "never asked";
  code("13800138000", 3);
  EXPECT_FALSE(accounts.takeRecoveryCode(session, kDemoCode)) << "a change code";
  code("13800138000", 2);
  // A valid recovery code is outstanding from here on. Neither a call without a session nor a
  // wrong code may spend it, or the accepted call that follows would fail.
  EXPECT_FALSE(accounts.takeRecoveryCode("", kDemoCode));
  EXPECT_FALSE(accounts.takeRecoveryCode(session, "135790"));
  EXPECT_TRUE(accounts.takeRecoveryCode(session, kDemoCode));
  EXPECT_FALSE(accounts.takeRecoveryCode(session, kDemoCode)) << "used up";
}

}  // namespace
