/*
 * Answers the app's account requests (login, codes, registration, password and profile changes)
 * from accounts held in memory and seeded from JSON files. The public calls take the one mutex and
 * hand the work to State, whose methods lock nothing themselves. A verification code must be asked
 * for before a step that needs it, and is kept per number and purpose. Sessions map a token to the
 * account's name, so a change of number has to touch both maps. Nothing is written back to disk,
 * and a reset returns to the seeded state.
 */
#include "demo-server/DemoAccounts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <utility>

#include <nlohmann/json.hpp>

#include "demo-server/DemoParams.h"

namespace demo {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr long long kRegisterType = 1;
constexpr long long kRecoverType = 2;
constexpr long long kChangeType = 3;

// A file that can't be opened gives null and broken text gives a discarded value, without an
// exception. Neither passes is_object(), which callers must check before reading keys.
json readJSON(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  return json::parse(in, nullptr, /*allow_exceptions=*/false);
}

// Checks for eleven digits and nothing about the prefix. The characters go through unsigned char
// because isdigit is undefined for negative values.
bool isMobileNumber(const std::string& text) {
  return text.size() == 11 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The app reads "errorCode" from a text, as the real server sends it.
json refusal(json reply, const char* errorCode, const char* errorMsg) {
  // "code" stays "0" for a refusal too; the reason travels in "errorCode" and "errorMsg". The
  // other fields of the reply are kept.
  reply["code"] = "0";
  reply["errorCode"] = errorCode;
  reply["errorMsg"] = errorMsg;
  return reply;
}

// Takes hex digits of either case, so callers convert to upper case first to keep stored hashes
// comparable.
bool isPasswordHash(const std::string& text) {
  return text.size() == 32 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

json success(json reply) {
  reply["code"] = "0";
  reply["errorCode"] = "0";
  reply["errorMsg"] = "";
  return reply;
}

// Four draws of eight hex digits make a token of 32 characters. The buffer's ninth place is for
// the terminating zero.
std::string newSessionToken(std::random_device& device) {
  std::string token;
  char digits[9];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(device()));
    token += digits;
  }
  return token;
}

}  // namespace

// Apart from the constructor's first seed, these methods run with the mutex already held. They
// must not lock it again, since a std::mutex is not recursive.
struct DemoAccounts::State {
  struct Account {
    std::string passwd;  // the upper-case MD5 hash received
    json profile;        // what "login" answers besides code, errorCode, errorMsg
  };
  // Keeps only the time, because the code's text is the same demoCode for all numbers.
  struct IssuedCode {
    Clock::time_point issued;
  };

  std::filesystem::path dataDir;
  Options options;
  std::string demoCode;

  mutable std::mutex mutex;
  std::map<std::string, Account> accounts;                        // by "pin"
  std::map<std::string, std::string> sessions;                    // token -> "pin"
  std::map<std::pair<std::string, long long>, IssuedCode> codes;  // (number, type)
  long long nextUid = 1;
  std::random_device device;

  // Drops sessions and pending codes along with the accounts, so everyone is logged out after it.
  // Without a usable login.json it leaves no accounts and numbering from 1, and registration can
  // still add some.
  void seed() {
    accounts.clear();
    sessions.clear();
    codes.clear();
    const json settings = readJSON(dataDir / "accounts" / "accounts.json");
    demoCode = settings.is_object() ? settings.value("verificationCode", std::string()) : "";
    const json login = readJSON(dataDir / "login.json");
    nextUid = 1;
    if (!login.is_object()) return;
    const json account = login.value("$account", json::object());
    json profile = json::object();
    for (const auto& [key, value] : login.items()) {
      // Keys with a leading "$" are settings for this server, not profile fields. The three status
      // keys are left out because login merges the profile over its success reply, where they
      // would overwrite the status.
      if (!key.starts_with('$') && key != "code" && key != "errorCode" && key != "errorMsg") {
        profile[key] = value;
      }
    }
    const auto pin = account.value("pin", std::string());
    if (pin.empty()) return;
    // The next new account follows the seeded one: uid 41 gives 42, and a profile without a uid
    // gives 1.
    nextUid = profile.value("uid", 0LL) + 1;
    accounts[pin] = {upperCase(account.value("passwd", std::string())), profile};
  }

  // The school of that id in the school list's data; null when there is none.
  json school(long long id) const {
    // Reads the list from disk at each call, so an edited file counts from the next registration
    // on.
    const json list = readJSON(dataDir / "getSchoolList.json");
    if (!list.is_object() || !list.contains("schoolItems") || !list["schoolItems"].is_array()) {
      return nullptr;
    }
    for (const auto& item : list["schoolItems"]) {
      if (item.is_object() && item.value("id", -1LL) == id) return item;
    }
    return nullptr;
  }

  // Every profile field of the demo account, empty, so a new account answers
  // the same keys.
  json emptyProfile() const {
    json profile = json::object();
    // Looks only at the first account in the map's order, which need not be the seeded one once
    // others have registered. Only texts and numbers are copied, as "" and 0; booleans, nulls,
    // lists and objects are left out. With no accounts the profile is empty.
    for (const auto& [pin, account] : accounts) {
      for (const auto& [key, value] : account.profile.items()) {
        if (value.is_string())
          profile[key] = "";
        else if (value.is_number())
          profile[key] = 0;
      }
      break;
    }
    return profile;
  }

  // Whether `code` is good for (number, type): asked for, not yet used, not
  // stale. A stale one is forgotten.
  bool codeIsGood(const std::string& number, long long type, const std::string& code) {
    auto it = codes.find({number, type});
    if (it == codes.end()) return false;
    // A code whose age equals the lifetime exactly is already stale. The steady clock keeps
    // changes of the system time out of this.
    if (Clock::now() >= it->second.issued + options.codeLifetime) {
      codes.erase(it);
      return false;
    }
    // A wrong code leaves the entry in place, so the user can try again. Without a configured code
    // nothing matches, not even an empty text.
    return !demoCode.empty() && code == demoCode;
  }

  // Uses up a good code: true when it was good.
  bool takeCode(const std::string& number, long long type, const std::string& code) {
    if (!codeIsGood(number, type, code)) return false;
    codes.erase({number, type});
    return true;
  }

  // "findPasswd": a forgotten login password replaced with a recovery code.
  json findPassword(const json& params, const json& reply) {
    const auto number = parameterText(params, "pin");
    const auto account = accounts.find(number);
    if (number.empty() || account == accounts.end()) return refusal(reply, "103", "用户不存在");
    const auto passwd = upperCase(parameterText(params, "passwd"));
    if (!isPasswordHash(passwd)) return refusal(reply, "7", "请设置密码");
    // Checked last, since a match uses the code up: a refusal for the account or password leaves
    // it usable for the next attempt.
    if (!takeCode(number, kRecoverType, parameterText(params, "randomCode"))) {
      return refusal(reply, "100", "验证码错误");
    }
    account->second.passwd = passwd;
    return success(reply);
  }

  // "updateUserInfo" for the session's account: the login password
  // ("passwordTag" "1"), the mobile number ("phoneTag" "1") and, once every
  // check has passed, the profile's pairs tagged "1" (the name and student
  // number the bath-card form completes, the dormitory the repair form
  // completes, the whole profile of "个人信息").
  json updateUserInfo(const json& params, const json& reply, const std::string& session) {
    const auto owner = sessions.find(session);
    if (session.empty() || owner == sessions.end()) {
      return {{"code", "3"}, {"errorCode", "3"}, {"errorMsg", "登录已失效，请重新登录"}};
    }
    // A copy, not a reference: rename() rewrites the session's entry while it still compares
    // against this name.
    const std::string name = owner->second;
    auto account = accounts.find(name);
    if (account == accounts.end()) return refusal(reply, "103", "用户不存在");
    if (parameterText(params, "passwordTag") == "1") {
      if (upperCase(parameterText(params, "oldPassword")) != account->second.passwd) {
        return refusal(reply, "105", "原密码输入错误");
      }
      const auto newer = upperCase(parameterText(params, "newPassword"));
      if (!isPasswordHash(newer)) return refusal(reply, "7", "请设置密码");
      account->second.passwd = newer;
    }
    if (parameterText(params, "phoneTag") == "1") {
      const auto number = parameterText(params, "phone");
      // The code belongs to the present number, not the new one, so it must have been requested
      // with type 3 for the account's current name. It is only looked at here and erased after the
      // new number has passed, so a mistyped number doesn't cost the code.
      if (!codeIsGood(name, kChangeType, parameterText(params, "randomCode"))) {
        return refusal(reply, "100", "验证码错误");
      }
      if (!isMobileNumber(number)) return refusal(reply, "101", "手机号格式不正确");
      // The account's own number is let through; rename() then has nothing to do.
      if (number != name && accounts.count(number)) {
        return refusal(reply, "102", "修改的新手机号码存在，无法修改");
      }
      codes.erase({name, kChangeType});
      rename(name, number);
    }
    // Looks the name up again through the session, because the old one no longer finds the account
    // after a rename.
    return storeProfile(params, reply, number(session));
  }

  // The account name of a session after a possible rename.
  std::string number(const std::string& session) const {
    const auto owner = sessions.find(session);
    return owner == sessions.end() ? std::string() : owner->second;
  }

  // The profile pairs tagged "1" go onto the account, so the next "login"
  // answers them; an empty value clears its entry.
  json storeProfile(const json& params, const json& reply, const std::string& name) {
    static constexpr const char* kTexts[] = {"realname", "avatarUrl",  "nickname", "studentId",
                                             "roomAddr", "roomAddrNo", "weixin",   "qq"};
    static constexpr std::size_t kLongestValue = 512;
    auto account = accounts.find(name);
    if (account == accounts.end()) return refusal(reply, "103", "用户不存在");
    // Changes are gathered here and merged at the end, so a refusal halfway leaves the profile as
    // it was.
    json changed = json::object();
    for (const char* key : kTexts) {
      if (parameterText(params, std::string(key) + "Tag") != "1") continue;
      auto value = parameterText(params, key);
      // size() counts bytes, not characters: at three bytes each in UTF-8, 170 Chinese characters
      // fit and 171 do not.
      if (value.size() > kLongestValue) return refusal(reply, "7", "资料过长");
      changed[key] = std::move(value);
    }
    if (parameterText(params, "genderTag") == "1") {
      const auto gender = wholeParameter(params, "gender");
      if (!gender || *gender < 0 || *gender > 2) return refusal(reply, "7", "性别有误");
      changed["gender"] = *gender;
    }
    account->second.profile.update(changed);
    return success(reply);
  }

  // The account's name (and "phone") becomes `number`; its sessions follow.
  void rename(const std::string& name, const std::string& number) {
    if (number == name) return;
    // Taking the node out lets the key change without copying the account. The old name must
    // exist, or the node is empty and can't be used; the new number must be free, or the insert
    // fails and the account is lost. updateUserInfo checks both first.
    auto node = accounts.extract(name);
    node.key() = number;
    node.mapped().profile["pin"] = number;
    node.mapped().profile["phone"] = number;
    accounts.insert(std::move(node));
    for (auto& [token, pin] : sessions) {
      if (pin == name) pin = number;
    }
  }

  json login(const json& params, const json& reply, std::string& newSession) {
    const auto pin =
        params.contains("pin") ? parameterText(params, "pin") : parameterText(params, "userName");
    const auto account = accounts.find(pin);
    // An unknown account and a wrong password get the same answer. It is built without the reply,
    // so none of that reply's fields go out with a failed login.
    if (pin.empty() || account == accounts.end() ||
        upperCase(parameterText(params, "passwd")) != account->second.passwd) {
      return {{"code", "1"}, {"errorCode", "1001"}, {"errorMsg", "用户名或密码错误"}};
    }
    // Earlier tokens stay in the map, so one account can have several sessions at once.
    newSession = newSessionToken(device);
    sessions[newSession] = pin;
    json answer = success(reply);
    // The profile is merged last and wins over fields of the same name in the reply.
    answer.update(account->second.profile);
    return answer;
  }

  json randomCode(const json& params, const json& reply) {
    const auto number = parameterText(params, "phone");
    const auto type = wholeParameter(params, "type");
    if (!isMobileNumber(number)) return refusal(reply, "101", "手机号格式不正确");
    if (!type || (*type != kRegisterType && *type != kRecoverType && *type != kChangeType)) {
      return refusal(reply, "104", "验证码类型有误");
    }
    // Registration needs a free number, while recovery and change need a known one.
    const bool known = accounts.count(number) > 0;
    if (*type == kRegisterType && known) return refusal(reply, "102", "该手机号已注册");
    if (*type != kRegisterType && !known) return refusal(reply, "103", "用户不存在");
    issueCode(number, *type);
    return success(reply);
  }

  // Asking again for the same number and type replaces the entry and restarts its lifetime. The
  // code itself goes only to the log callback, if one is set, and not into the reply.
  void issueCode(const std::string& number, long long type) {
    codes[{number, type}] = {Clock::now()};
    if (options.codeLog) {
      options.codeLog("verification code " + demoCode + " for " + number + " (type " +
                      std::to_string(type) + ")");
    }
  }

  // "regMobileNum": the first step of a registration by number alone. A
  // free mobile number gets the registration code, as "getRandomCode" of
  // type 1 gives it; the app reads only "success" or "message".
  json registerNumber(const json& params, const json& reply) {
    // Turns a refusal into the form this request's reader expects: no "success" key, and the text
    // repeated as "message".
    const auto refuse = [&](const char* errorCode, const char* text) {
      json answer = refusal(reply, errorCode, text);
      answer.erase("success");
      answer["message"] = text;
      return answer;
    };
    const auto number = parameterText(params, "mobileNum");
    if (!isMobileNumber(number)) return refuse("101", "手机号格式不正确");
    if (accounts.count(number)) return refuse("102", "该手机号已注册");
    issueCode(number, kRegisterType);
    return success(reply);
  }

  json registerAccount(const json& params, const json& reply) {
    const auto number = parameterText(params, "pin");
    if (!isMobileNumber(number)) return refusal(reply, "101", "手机号格式不正确");
    if (accounts.count(number)) return refusal(reply, "102", "手机号已存在");
    // Only looked at here; the code is erased once password and school have passed too, so the
    // form can be sent again with the same code.
    if (!codeIsGood(number, kRegisterType, parameterText(params, "randomCode"))) {
      return refusal(reply, "100", "验证码不正确");
    }
    const auto passwd = upperCase(parameterText(params, "passwd"));
    const json chosen = school(wholeParameter(params, "schoolId").value_or(-1));
    if (passwd.empty()) return refusal(reply, "7", "请设置密码");
    if (!chosen.is_object()) return refusal(reply, "7", "请选择学校");
    codes.erase({number, kRegisterType});
    // Starts from the blank keys so the app finds the fields it knows, then fills in what is
    // known. The number serves as map key, "pin" and "phone", which rename() later keeps in step.
    json profile = emptyProfile();
    profile["pin"] = number;
    profile["phone"] = number;
    profile["uid"] = nextUid++;
    profile["schoolId"] = chosen.value("id", 0LL);
    profile["schoolName"] = chosen.value("name", std::string());
    profile["memberFlag"] = 0;
    accounts[number] = {passwd, std::move(profile)};
    return success(reply);
  }
};

DemoAccounts::DemoAccounts(std::filesystem::path dataDir, Options options)
    : state_(std::make_unique<State>()) {
  state_->dataDir = std::move(dataDir);
  state_->options = std::move(options);
  // Must come after the two assignments, as seeding reads its files from dataDir.
  state_->seed();
}

// Defined here because the unique_ptr needs the complete State to delete it, and that type is
// complete only in this file.
DemoAccounts::~DemoAccounts() = default;

// Keep this list in step with the branches of answer(): a name added only here gets its reply back
// unchanged.
bool DemoAccounts::handles(const std::string& functionId) {
  return functionId == "login" || functionId == "logout" || functionId == "getRandomCode" ||
         functionId == "register" || functionId == "regMobileNum" || functionId == "findPasswd" ||
         functionId == "updateUserInfo";
}

// The lock is held for the whole request, so a check and the change that depends on it can't be
// split by another thread. newSession is written only by a successful login; logging out with an
// unknown token changes nothing.
json DemoAccounts::answer(const std::string& functionId, const json& params, const json& reply,
                          const std::string& session, std::string& newSession) {
  std::lock_guard lock(state_->mutex);
  if (functionId == "login") return state_->login(params, reply, newSession);
  if (functionId == "logout") {
    state_->sessions.erase(session);
    return reply;
  }
  if (functionId == "getRandomCode") return state_->randomCode(params, reply);
  if (functionId == "register") return state_->registerAccount(params, reply);
  if (functionId == "regMobileNum") return state_->registerNumber(params, reply);
  if (functionId == "findPasswd") return state_->findPassword(params, reply);
  if (functionId == "updateUserInfo") return state_->updateUserInfo(params, reply, session);
  return reply;
}

// Returns a copy of the name, which stays usable after the lock is released. An empty or unknown
// token gives no value.
std::optional<std::string> DemoAccounts::accountOfSession(const std::string& session) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->sessions.find(session);
  if (session.empty() || it == state_->sessions.end()) return std::nullopt;
  return it->second;
}

// Gives a copy of the profile, or a null value for an unknown account.
json DemoAccounts::profileOf(const std::string& account) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->accounts.find(account);
  return it == state_->accounts.end() ? json() : it->second.profile;
}

// Good only for a code requested with type 2 for the session's current number. A match uses it up,
// so a second call with the same code fails until a new one is issued.
bool DemoAccounts::takeRecoveryCode(const std::string& session, const std::string& code) {
  std::lock_guard lock(state_->mutex);
  auto it = state_->sessions.find(session);
  if (session.empty() || it == state_->sessions.end()) return false;
  return state_->takeCode(it->second, kRecoverType, code);
}

// Reads the files again, so edits to them take effect; dataDir and the options stay.
void DemoAccounts::reset() {
  std::lock_guard lock(state_->mutex);
  state_->seed();
}

json DemoAccounts::digestForTesting() const {
  std::lock_guard lock(state_->mutex);
  json accounts = json::object();
  for (const auto& [pin, account] : state_->accounts) {
    // The password's hash is hashed once more, so a change shows without the stored text
    // appearing.
    accounts[pin] = {{"passwd", std::hash<std::string>{}(account.passwd)},
                     {"profile", account.profile}};
  }
  json sessions = json::object();
  for (const auto& [token, pin] : state_->sessions) sessions[token] = pin;
  json codes = json::array();
  for (const auto& [key, code] : state_->codes) {
    // Includes the issue time in clock ticks, so a code requested again shows up as a change.
    codes.push_back({key.first, key.second, code.issued.time_since_epoch().count()});
  }
  return {{"accounts", std::move(accounts)},
          {"sessions", std::move(sessions)},
          {"codes", std::move(codes)},
          {"nextUid", state_->nextUid}};
}

}  // namespace demo
