/*
 * Plays a chat server inside the process: logins open sessions, submitted messages go to a
 * scripted peer or another account, and each hop waits in the main run loop. A message passes from
 * submit to IMPeer::receive, whose scheduled replies come back through IMPeer::send and deliver;
 * deliver hands it to the live listener or queues it in offline_ until beginSession collects it.
 * Session, peer and ticket maps carry no lock and belong to the main thread. The account store is
 * shared with the login queue, so its mutex must be held around open() and each statement.
 */
#include "platform/services/IMService.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"
#include "platform/services/IMWriteAheadLog.h"

namespace im {
namespace {

// Part of the stored format: a hash made with another count no longer matches, so changing this
// locks out accounts that are checked against their own hash.
constexpr int kHashRounds = 2000;
constexpr std::size_t kMaxNameBytes = 64;

// The run loop counts in seconds, messages in whole milliseconds; rounding to nearest turns
// 12.3456 into 12346.
std::int64_t nowMs() {
  return std::llround(platform::RunLoop::main().now() * 1000);
}

// Salted and stretched, so a copy of the account store does not give the
// passwords away at a glance.
std::string passwordHash(const std::string& salt, const std::string& password) {
  // Round one hashes salt + salt + password + password; later rounds put the raw bytes of the
  // previous digest in the middle. Registration and login both come through here, so the order of
  // the parts must stay the same for stored hashes to match. The result is hex, which fits a TEXT
  // column where raw digest bytes might not.
  std::string digest = salt + password;
  for (int i = 0; i < kHashRounds; ++i) {
    const auto bytes = platform::crypto::sha1(salt + digest + password);
    digest.assign(bytes.begin(), bytes.end());
  }
  return platform::crypto::hexString(digest);
}

// The limit counts bytes, not characters: 21 three-byte UTF-8 characters take 63 bytes and pass,
// 22 take 66 and fail.
bool validName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  // Unsigned matters: with a signed char the bytes of a multi-byte character would be negative,
  // fall below 0x20 and be refused as control characters.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

// Joins the text bodies with nothing between them, so "ab" and "cd" give "abcd" and a word split
// across two bodies is still found by the word checks. A message of the wrong shape gives an empty
// string.
std::string textOf(const nlohmann::json& message) {
  std::string text;
  if (!message.is_object()) return text;
  auto it = message.find("bodies");
  if (it == message.end() || !it->is_array()) return text;
  for (const auto& body : *it) {
    if (body.is_object() && body.value("kind", 0) == IMBodyData::Text) {
      text += body.value("text", "");
    }
  }
  return text;
}

constexpr std::string_view kAgentPlaceholder = "{{agent}}";

// The search resumes after the inserted name, so a name that itself holds the placeholder cannot
// loop forever. With "Ann" put in at offset 5, the next search starts at 8. An empty name simply
// removes the placeholder.
std::string named(std::string text, const std::string& agent) {
  for (auto at = text.find(kAgentPlaceholder); at != std::string::npos;
       at = text.find(kAgentPlaceholder, at + agent.size())) {
    text.replace(at, kAgentPlaceholder.size(), agent);
  }
  return text;
}

// Every string in `value` (a menu's title, its choices) speaks as `agent`.
void nameAgent(nlohmann::json& value, const std::string& agent) {
  if (value.is_string()) {
    value = named(value.get<std::string>(), agent);
  } else if (value.is_structured()) {
    // Iterating an object yields its values, so keys keep their spelling even where they hold the
    // placeholder.
    for (auto& item : value) nameAgent(item, agent);
  }
}

// A value of another type counts as missing. The library's value() would throw on it, which a
// hand-written script could then trigger.
std::string stringIn(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The first body alone decides how a peer answers: an image followed by text is treated as media.
// Zero stands for a message without a readable first body.
int firstKind(const nlohmann::json& message) {
  auto it = message.find("bodies");
  if (it == message.end() || !it->is_array() || it->empty() || !(*it)[0].is_object()) return 0;
  return (*it)[0].value("kind", 0);
}

// Owns one prepared statement for the length of a scope. Declare it after the lock on the store,
// so that it is finalized before the mutex is released, and let it end before the connection
// closes, since SQLite will not close a connection that still has statements.
class Statement {
 public:
  // A failed prepare leaves stmt_ null. The error is not reported here but surfaces as
  // SQLITE_ERROR from step(), so callers need to check only that one result.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  // Parameters count from 1, while the columns read below count from 0. SQLITE_TRANSIENT makes
  // SQLite take its own copy, so a temporary such as a freshly computed hash may be gone by the
  // time step() runs.
  Statement& bind(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bind(int index, int value) {
    sqlite3_bind_int(stmt_, index, value);
    return *this;
  }
  int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  int integer(int column) { return sqlite3_column_int(stmt_, column); }
  // Copies the column, because SQLite's pointer dies with the next step or the finalize. NULL
  // reads as an empty string.
  std::string text(int column) {
    const auto* data = sqlite3_column_text(stmt_, column);
    return data ? reinterpret_cast<const char*>(data) : "";
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

// --- IMPeer -----------------------------------------------------------------

IMPeer::IMPeer(std::weak_ptr<IMService> service, std::string name)
    : service_(std::move(service)), name_(std::move(name)) {}

// Returns an empty id, with nothing sent, once the service is gone. The id comes back before the
// message arrives, since deliver puts it on the run loop. An `ext` that is not an object is left
// out.
std::string IMPeer::send(const std::string& user, const IMBodyData& body,
                         const nlohmann::json* ext) {
  auto service = service_.lock();
  if (!service) return {};
  const std::string id = platform::crypto::uuidString();
  nlohmann::json message = {{"id", id},
                            {"from", name_},
                            {"to", user},
                            {"chatter", name_},
                            {"chatType", kChatTypeChat},
                            {"timestamp", nowMs()},
                            {"delivery", kDeliveryDelivered},
                            {"bodies", nlohmann::json::array({body.toJSON()})}};
  if (ext && ext->is_object()) message["ext"] = *ext;
  service->deliver(user, message);
  return id;
}

std::string IMPeer::sendText(const std::string& user, const std::string& text) {
  IMBodyData body;
  body.kind = IMBodyData::Text;
  body.text = text;
  return send(user, body);
}

// The peer is the reader here and `user` the author, hence the order of the arguments.
void IMPeer::acknowledge(const std::string& user, const std::string& messageId) {
  if (auto service = service_.lock()) service->deliverReceipt(user, name_, messageId);
}

// received_ keeps the full record whether or not the peer is online; a message that arrives while
// it is offline is also parked in waiting_, without acknowledgement or reply.
void IMPeer::receive(const nlohmann::json& message) {
  received_.push_back(message);
  if (online_) {
    handle(message);
  } else {
    waiting_.push_back(message);
  }
}

// Schedules the acknowledgement and the scripted answer separately; with the default delays the
// first leaves at 0.5 s and the reply at 1.5 s. A peer without a script does neither.
void IMPeer::handle(const nlohmann::json& message) {
  if (!script_) return;
  const auto& script = *script_;
  const std::string user = message.value("from", "");
  const std::string id = message.value("id", "");
  const double ackDelay = script.value("ackDelay", 0.5);
  // The block keeps a weak service and the peer's name instead of `this`, and looks the peer up
  // again when it fires, so it does nothing if either has gone in the meantime.
  auto weakService = service_;
  const std::string peerName = name_;
  platform::RunLoop::main().schedule(ackDelay, [weakService, peerName, user, id] {
    if (auto service = weakService.lock()) {
      if (auto peer = service->peers_.find(peerName); peer != service->peers_.end()) {
        peer->second->acknowledge(user, id);
      }
    }
  });

  const double replyDelay = script.value("replyDelay", 1.5);
  if (const int kind = firstKind(message); kind != IMBodyData::Text) {
    // A voice message is answered by voice where the script has one.
    auto it = kind == IMBodyData::Voice ? script.find("voiceReply") : script.end();
    // Any kind but voice arrives here with end() and so takes "mediaReply". Where neither entry
    // exists the peer stays silent: "fallback" is for texts.
    if (it == script.end()) it = script.find("mediaReply");
    if (it != script.end()) sendScripted(user, *it, replyDelay);
    return;
  }
  const std::string text = textOf(message);
  // Rules are tried in script order and the first one with a matching keyword ends the search. If
  // rule 1 has "fee" and rule 2 "refund fee", the text "refund fee" gets rule 1's answer, so
  // specific rules belong first. Matching is by exact bytes, case included.
  if (auto replies = script.find("replies"); replies != script.end() && replies->is_array()) {
    for (const auto& rule : *replies) {
      if (!rule.is_object()) continue;
      auto keywords = rule.find("keywords");
      if (keywords == rule.end() || !keywords->is_array()) continue;
      for (const auto& keyword : *keywords) {
        // An empty keyword would be found at offset 0 of every text and hide all later rules.
        if (keyword.is_string() && !keyword.get<std::string>().empty() &&
            text.find(keyword.get<std::string>()) != std::string::npos) {
          if (auto messages = rule.find("messages"); messages != rule.end()) {
            sendScripted(user, *messages, replyDelay);
          }
          // A matching rule without "messages" also ends here, so it silences the peer for that
          // keyword instead of reaching the fallback.
          return;
        }
      }
    }
  }
  if (auto it = script.find("fallback"); it != script.end()) sendScripted(user, *it, replyDelay);
}

// Tries the stored choice first, then the default name. A stored choice that "agents" does not
// name is passed over, so a stale default cannot leave the peer nameless while "defaultAgent" is
// set. An empty `choice` in the result tells sendScripted not to tag the message.
IMPeer::Agent IMPeer::speakingAgent() const {
  if (!script_) return {};
  const auto& script = *script_;
  const std::string choiceKey = stringIn(script, "agentChoice");
  const std::string fallback = stringIn(script, "defaultAgent");
  auto agents = script.find("agents");
  if (choiceKey.empty() || agents == script.end() || !agents->is_object()) {
    return {{}, {}, fallback};
  }
  if (auto choice = NSUserDefaults::standardUserDefaults().stringForKey(choiceKey)) {
    const std::string name = stringIn(*agents, choice->c_str());
    if (!name.empty()) return {choiceKey, *choice, name};
  }
  // The default speaks with the face of the choice that names it, if one does.
  for (const auto& [choice, name] : agents->items()) {
    if (name.is_string() && name.get<std::string>() == fallback)
      return {choiceKey, choice, fallback};
  }
  return {{}, {}, fallback};
}

// Each scripted message follows the one before it by a little, as a person types.
void IMPeer::sendScripted(const std::string& user, const nlohmann::json& messages, double delay) {
  if (!messages.is_array()) return;
  // Read once for the whole batch, when it is scheduled: a choice changed before the last message
  // leaves does not split the batch between two agents.
  const Agent speaker = speakingAgent();
  const std::string& agent = speaker.name;
  double at = delay;
  for (const auto& entry : messages) {
    if (!entry.is_object()) continue;
    IMBodyData body;
    // A string "text" wins over "body" when an entry has both.
    if (auto text = entry.find("text"); text != entry.end() && text->is_string()) {
      body.text = text->get<std::string>();
    } else {
      body = IMBodyData::fromJSON(entry.value("body", nlohmann::json::object()));
    }
    body.text = named(std::move(body.text), agent);
    auto ext = entry.value("ext", nlohmann::json());
    nameAgent(ext, agent);
    // The face goes with the message as the name does: a later choice of
    // another agent, or a restart, leaves what this one said under its own
    // face.
    if (!speaker.choice.empty()) {
      // A scripted message without an extension gets one here, since the choice needs an object to
      // live in.
      if (!ext.is_object()) ext = nlohmann::json::object();
      ext[speaker.choiceKey] = speaker.choice;
    }
    auto weakService = service_;
    const std::string peerName = name_;
    // The body and extension are captured by value because the script may be replaced before the
    // block runs. When no object was built, `ext` is passed as null and the message has no "ext"
    // key.
    platform::RunLoop::main().schedule(at, [weakService, peerName, user, body, ext] {
      auto service = weakService.lock();
      if (!service) return;
      auto peer = service->peers_.find(peerName);
      if (peer == service->peers_.end()) return;
      peer->second->send(user, body, ext.is_object() ? &ext : nullptr);
    });
    // With a delay of 1.5, three messages leave at 1.5, 1.8 and 2.1 seconds. Entries skipped above
    // take up no time.
    at += 0.3;
  }
}

// --- IMService --------------------------------------------------------------

std::shared_ptr<IMService> IMService::shared() {
  static platform::SharedObject<IMService> slot({.stage = platform::SharedObjectStage::Service});
  return slot.get();
}

// The service's account store: one SQLite file under the home folder, used
// by the main thread (registrations, the look-up of a message's addressee)
// and by the accounts queue (the logins' checks), one at a time.
struct IMService::Accounts {
  explicit Accounts(std::filesystem::path where) : folder(std::move(where)) {}
  // The log is attached to the connection, so it must go first; left to the member's own
  // destructor, it would outlive the close. Closing a store that was never opened is a no-op on
  // null.
  ~Accounts() {
    log.reset();
    sqlite3_close(db);
  }
  Accounts(const Accounts&) = delete;
  Accounts& operator=(const Accounts&) = delete;

  // Under `mutex`.
  bool open();

  std::mutex mutex;
  const std::filesystem::path folder;
  // Null until open() has fully succeeded; open() uses it as its "already done" mark.
  sqlite3* db = nullptr;
  std::unique_ptr<IMWriteAheadLog> log;
};

// Cheap to call before each use: after the first success it returns at once. A failure leaves db
// null, so the next caller tries again from the start.
bool IMService::Accounts::open() {
  if (db) return true;
  const auto file = (folder / "accounts.sqlite").string();
  // Made 0600 before SQLite opens it: SQLite gives its journals the file's mode.
  if (!platform::PrivateFiles::createDirectories(folder) ||
      !platform::PrivateFiles::createFile(file)) {
    return false;
  }
  // SQLite usually hands back a handle even when opening fails, so the failure path below has to
  // close it as well.
  const bool opened = sqlite3_open(file.c_str(), &db) == SQLITE_OK;
  // Only a new account writes here; most sessions just read.
  if (opened) log = IMWriteAheadLog::attach(db, file, IMWriteAheadLog::LogStart::AtFirstCommit);
  if (!opened || sqlite3_exec(db,
                              "CREATE TABLE IF NOT EXISTS accounts(name TEXT PRIMARY KEY NOT NULL,"
                              " salt TEXT NOT NULL, hash TEXT NOT NULL,"
                              " deployment INTEGER NOT NULL DEFAULT 0)",
                              nullptr, nullptr, nullptr) != SQLITE_OK) {
    platform::log("chat service: cannot open its account store");
    // Same order as in the destructor: log first, then connection.
    log.reset();
    sqlite3_close(db);
    db = nullptr;
    return false;
  }
  // A store made before accounts could belong to the deployment: the
  // column is added once (the call fails harmlessly when it is there).
  sqlite3_exec(db, "ALTER TABLE accounts ADD COLUMN deployment INTEGER NOT NULL DEFAULT 0", nullptr,
               nullptr, nullptr);
  return true;
}

IMService::IMService() = default;

// The accounts queue goes first: it waits for a check under way, which may
// hold the store.
IMService::~IMService() {
  accountsQueue_.reset();
}

// Creates the object without touching the disk; the file is opened by the first caller of open().
// accounts_ itself has no lock, so call this on the main thread and pass the pointer on to the
// queue.
const std::shared_ptr<IMService::Accounts>& IMService::accounts() {
  if (!accounts_) {
    accounts_ =
        std::make_shared<Accounts>(platform::AppFolders::library() / "InstantMessagingService");
  }
  return accounts_;
}

// With no password configured nothing matches, not even an empty password; otherwise such accounts
// would be marked as the deployment's.
bool IMService::isDeploymentPassword(const std::string& password) {
  const auto deployment = platform::Settings::shared().chatPassword();
  return !deployment.empty() && password == deployment;
}

std::optional<NSError> IMService::registerAccount(const std::string& name,
                                                  const std::string& password) {
  if (networkDown_) return makeError(kErrorNetworkDown, "network down");
  if (!validName(name)) return makeError(kErrorBadAccountName, "account name not allowed");
  // Peer names are reserved because submit looks among the peers before the accounts. The
  // customer-service name is tested by itself, as that peer may not have been made yet.
  if (peers_.count(name) || name == kCustomerServicePeer) {
    return makeError(kErrorAccountExists, "account exists");
  }
  const auto& store = accounts();
  std::lock_guard lock(store->mutex);
  if (!store->open()) return makeError(kErrorStoreFailed, "account store unavailable");
  const auto saltBytes = platform::crypto::uuidString();
  // A taken name is ignored rather than failing, so step() still answers SQLITE_DONE and the
  // stored password stays as it was. The row count read afterwards tells the two cases apart, and
  // it must be read under the same lock, before another statement changes it.
  Statement insert(store->db,
                   "INSERT OR IGNORE INTO accounts(name, salt, hash, deployment)"
                   " VALUES(?, ?, ?, ?)");
  insert.bind(1, name)
      .bind(2, saltBytes)
      .bind(3, passwordHash(saltBytes, password))
      .bind(4, isDeploymentPassword(password) ? 1 : 0);
  if (insert.step() != SQLITE_DONE) return makeError(kErrorStoreFailed, "account store failed");
  if (sqlite3_changes(store->db) == 0) return makeError(kErrorAccountExists, "account exists");
  // A new account finds the scripted peers' greetings waiting.
  for (const auto& [peerName, peer] : peers_) {
    // The new account has no session yet, so the greetings normally end up in offline_ and arrive
    // with its first login. Peers that get a script later do not greet accounts that already
    // exist.
    if (!peer->script_) continue;
    if (auto greeting = peer->script_->find("greeting"); greeting != peer->script_->end()) {
      peer->sendScripted(name, *greeting, 0);
    }
  }
  return std::nullopt;
}

// Static, and given all it needs, because it runs on the accounts queue where the service's own
// members must not be touched.
std::optional<NSError> IMService::checkLogin(Accounts& store, const std::string& name,
                                             const std::string& password,
                                             DeploymentPassword deployment) {
  std::string salt, hash;
  bool deploymentAccount = false;
  {
    // The lock covers the read alone. The slow hash below runs without it, so the main thread can
    // look up an addressee meanwhile.
    std::lock_guard lock(store.mutex);
    if (!store.open()) return makeError(kErrorStoreFailed, "account store unavailable");
    Statement query(store.db, "SELECT salt, hash, deployment FROM accounts WHERE name = ?");
    query.bind(1, name);
    // An unknown name gets the same answer as a wrong password.
    if (query.step() != SQLITE_ROW)
      return makeError(kErrorWrongPassword, "wrong account or password");
    salt = query.text(0);
    hash = query.text(1);
    deploymentAccount = query.integer(2) != 0;
  }
  // The deployment's accounts share its one password, whatever it was when
  // they were made: a changed setting (a lost keychain, a new deployment
  // password) moves them all, as the service's operator would, instead of
  // locking every student out of the chat for good.
  const bool matches =
      deploymentAccount && deployment.set ? deployment.given : passwordHash(salt, password) == hash;
  // Take a deployment account made with "old" while the setting is now "new": "new" is accepted
  // and "old" refused, whatever the stored hash says. With the setting empty, the stored hash
  // decides again.
  if (!matches) return makeError(kErrorWrongPassword, "wrong account or password");
  // An account that proved its own hash with the deployment's password joins the deployment, which
  // is how rows from before the column existed get marked. The update's result is not needed for
  // this login; if it fails, the next one tries again.
  if (!deploymentAccount && deployment.given) {
    std::lock_guard lock(store.mutex);
    Statement adopt(store.db, "UPDATE accounts SET deployment = 1 WHERE name = ?");
    adopt.bind(1, name).step();
  }
  return std::nullopt;
}

void IMService::login(const std::string& name, const std::string& password,
                      std::weak_ptr<IMServiceListener> listener, LoginCompletion completion) {
  // Tickets only grow, so an answer that comes late can tell whether its login is still the latest
  // for that name.
  const auto ticket = ++lastTicket_;
  // A newer login of the account cancels the one on its way.
  pendingLogins_[name] = ticket;
  // Both ways out of login, network down and checked, end in beginSession through this closure, so
  // the ticket is cleared in one place. It moves its captures out and can run just once.
  auto answer = [weak = weakSelf<IMService>(), name, ticket, listener = std::move(listener),
                 completion = std::move(completion)](std::optional<NSError> checked) mutable {
    if (auto service = weak.lock()) {
      service->beginSession(name, ticket, std::move(listener), std::move(checked),
                            std::move(completion));
    }
  };
  if (networkDown_) {
    // Even this refusal waits for a later pass of the loop, so the completion does not run inside
    // login(). The shared pointer lets the block be copied without copying the completion.
    performAfterDelay(0, [answer = std::make_shared<decltype(answer)>(std::move(answer))] {
      (*answer)(makeError(kErrorNetworkDown, "network down"));
    });
    return;
  }
  if (!accountsQueue_) accountsQueue_ = platform::DispatchQueue::serial("chat service accounts");
  // Settings are read here on the main thread; the queue receives two plain flags, taken at the
  // moment of the login.
  const DeploymentPassword deployment{!platform::Settings::shared().chatPassword().empty(),
                                      isDeploymentPassword(password)};
  // The block holds its own reference to the store and none to the service.
  accountsQueue_->async([store = accounts(), name, password,
                         deployment] { return checkLogin(*store, name, password, deployment); },
                        std::move(answer));
}

// Runs on the main loop once the check has answered, and is the one place where a session starts.
// The completion is called on each path.
void IMService::beginSession(const std::string& name, std::uint64_t ticket,
                             std::weak_ptr<IMServiceListener> listener,
                             std::optional<NSError> checked, LoginCompletion completion) {
  auto pending = pendingLogins_.find(name);
  // If logins 4 and 5 of one account are both under way, answer 4 finds ticket 5 and is cancelled,
  // leaving 5's entry for its own answer. After a log-off there is no entry at all.
  if (pending == pendingLogins_.end() || pending->second != ticket) {
    std::move(completion)(makeError(kErrorNotLoggedIn, "login cancelled"));
    return;
  }
  // Done before the completion runs: a completion that logs in again sets a new ticket, which a
  // later erase would wipe out.
  pendingLogins_.erase(pending);
  // The network went down while the check was on its way.
  if (!checked && networkDown_) checked = makeError(kErrorNetworkDown, "network down");
  // A failed login leaves an earlier session of the same account as it was; a successful one
  // replaces its listener below.
  if (checked) {
    std::move(completion)(checked);
    return;
  }
  sessions_[name] = std::move(listener);
  auto waiting = offline_.find(name);
  if (waiting != offline_.end()) {
    // Moved, never copied: a batch may hold a thousand messages.
    auto batch = std::make_shared<std::vector<nlohmann::json>>(std::move(waiting->second));
    // Removed now, so messages arriving during the transport delay start a fresh queue.
    offline_.erase(waiting);
    performAfterDelay(kTransportDelay, [this, name, batch]() {
      // Looked up again, since the client may have logged off or been destroyed during the delay.
      auto session = sessions_.find(name);
      auto client = session == sessions_.end() ? nullptr : session->second.lock();
      if (client) {
        client->serviceDidDeliverOffline(std::move(*batch));
      } else {
        auto& queue = offline_[name];
        // The batch goes back in front to keep the order: with 1 and 2 in the batch and 3 queued
        // since, the queue becomes 1, 2, 3.
        queue.insert(queue.begin(), std::make_move_iterator(batch->begin()),
                     std::make_move_iterator(batch->end()));
      }
    });
  }
  std::move(completion)(std::nullopt);
}

// Messages already on their way are not lost: deliver looks for the session on arrival and queues
// them. Read receipts in that position are dropped.
void IMService::logoff(const std::string& name) {
  pendingLogins_.erase(name);
  sessions_.erase(name);
}

// An entry whose listener has been destroyed counts as offline, although it stays in the map until
// log-off or the next login.
bool IMService::isOnline(const std::string& name) const {
  auto it = sessions_.find(name);
  return it != sessions_.end() && !it->second.expired();
}

// The order of the checks matters: a send refused for the network or a missing session uses up
// neither a forced failure nor a message's one failure for a fail-once word. Success means
// accepted, not yet delivered.
std::optional<NSError> IMService::submit(const std::string& sender, const nlohmann::json& message) {
  if (networkDown_) return makeError(kErrorNetworkDown, "network down");
  if (!isOnline(sender)) return makeError(kErrorNotLoggedIn, "not logged in");
  // With failCount_ at 2, the next two sends that get this far are refused and the third goes on.
  if (failCount_ > 0) {
    --failCount_;
    return makeError(failCode_, "send refused");
  }
  const std::string text = textOf(message);
  for (const auto& word : forbiddenWords_) {
    if (text.find(word) != std::string::npos) {
      return makeError(kErrorForbiddenWords, "forbidden words");
    }
  }
  for (const auto& word : failOnceWords_) {
    if (text.find(word) == std::string::npos) continue;
    // insert() reports true only for an id not seen before, so a resend passes if it keeps its
    // message id; under a new id it would fail again.
    if (failedOnce_.insert(message.value("id", "")).second) {
      return makeError(kErrorSendFailed, "send failed");
    }
    // The id has already had its failure, so checking the remaining words could not change the
    // result.
    break;
  }
  const std::string to = message.value("to", "");
  // Makes the peer on first use so that the look-up below finds it.
  if (to == kCustomerServicePeer) peer(to);
  if (auto peer = peers_.find(to); peer != peers_.end()) {
    std::weak_ptr<IMPeer> weakPeer = peer->second;
    performAfterDelay(kTransportDelay, [weakPeer, message] {
      if (auto p = weakPeer.lock()) p->receive(message);
    });
    return std::nullopt;
  }
  {
    const auto& store = accounts();
    std::lock_guard lock(store->mutex);
    if (!store->open()) return makeError(kErrorStoreFailed, "account store unavailable");
    Statement query(store->db, "SELECT 1 FROM accounts WHERE name = ?");
    query.bind(1, to);
    if (query.step() != SQLITE_ROW) return makeError(kErrorBadAccountName, "no such account");
  }
  auto forwarded = message;
  // The copy is turned round for the recipient: the chat is named after the other party, the
  // sender is the account that submitted it whatever the message claimed, and it starts unread.
  forwarded["chatter"] = sender;
  forwarded["from"] = sender;
  forwarded["delivery"] = kDeliveryDelivered;
  forwarded["read"] = false;
  forwarded["readAcked"] = false;
  deliver(to, forwarded);
  return std::nullopt;
}

// Dropped without an error when it cannot be sent. A peer keeps the id in its own list; an account
// hears of it through its listener.
void IMService::sendReadReceipt(const std::string& reader, const std::string& author,
                                const std::string& messageId) {
  if (networkDown_ || !isOnline(reader)) return;
  if (auto peer = peers_.find(author); peer != peers_.end()) {
    std::weak_ptr<IMPeer> weakPeer = peer->second;
    performAfterDelay(kTransportDelay, [weakPeer, messageId] {
      if (auto p = weakPeer.lock()) p->readReceipts_.push_back(messageId);
    });
    return;
  }
  deliverReceipt(author, reader, messageId);
}

// Online or offline is decided on arrival, not when called: a user who logs in during the delay
// gets the message live, one who logs off finds it in the next batch.
void IMService::deliver(const std::string& user, const nlohmann::json& message) {
  performAfterDelay(kTransportDelay, [this, user, message] {
    auto session = sessions_.find(user);
    auto listener = session == sessions_.end() ? nullptr : session->second.lock();
    if (listener) {
      listener->serviceDidDeliver(message);
    } else {
      offline_[user].push_back(message);
    }
  });
}

void IMService::deliverReceipt(const std::string& author, const std::string& reader,
                               const std::string& messageId) {
  performAfterDelay(kTransportDelay, [this, author, reader, messageId] {
    auto session = sessions_.find(author);
    // Unlike a message, a receipt for an author who is away is not queued.
    if (auto listener = session == sessions_.end() ? nullptr : session->second.lock()) {
      listener->serviceDidDeliverReadReceipt(messageId, reader);
    }
  });
}

std::vector<IMRobot> IMService::robots() const {
  std::vector<IMRobot> out;
  for (const auto& [name, peer] : peers_) {
    if (peer->script_ && peer->script_->value("robot", false)) {
      // Robots come out in order of peer name; one without a nickname is shown under its name.
      out.push_back({name, peer->script_->value("nickname", name)});
    }
  }
  return out;
}

// Returns a copy, as a reference would be read after the lock is released.
std::string IMService::fileServer() const {
  std::lock_guard lock(fileServerMutex_);
  return fileServer_;
}

// Trailing slashes go because bare attachment paths begin with one: "base//" becomes "base". A
// string of slashes alone becomes empty, meaning no file server.
void IMService::setFileServer(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::lock_guard lock(fileServerMutex_);
  fileServer_ = std::move(base);
}

// Asking creates: from then on the name cannot be registered and messages to it go to the peer, so
// do not use this merely to test whether a peer exists.
std::shared_ptr<IMPeer> IMService::peer(const std::string& name) {
  auto& slot = peers_[name];
  if (!slot) slot = std::make_shared<IMPeer>(weakSelf<IMService>(), name);
  return slot;
}

// A script without a string "peer" is ignored as a whole. Installing another for the same peer
// replaces the old one, but words already added stay, and they apply to messages to any addressee.
void IMService::installPeerScript(const nlohmann::json& script) {
  if (!script.is_object() || !script.contains("peer") || !script["peer"].is_string()) return;
  auto target = peer(script["peer"].get<std::string>());
  target->script_ = std::make_shared<const nlohmann::json>(script);
  // A script that names no file server leaves the current one in place.
  if (const auto files = stringIn(script, "fileServer"); !files.empty()) setFileServer(files);
  const auto addWords = [&script](const char* key, std::set<std::string>& into) {
    auto words = script.find(key);
    if (words == script.end() || !words->is_array()) return;
    for (const auto& word : *words) {
      // An empty word would be found in every text and so refuse or fail each message.
      if (word.is_string() && !word.get<std::string>().empty()) {
        into.insert(word.get<std::string>());
      }
    }
  };
  addWords("forbiddenWords", forbiddenWords_);
  addWords("failOnceWords", failOnceWords_);
}

}  // namespace im
