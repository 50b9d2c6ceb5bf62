// IMService: the far side of the instant-messaging stand-in, run inside the
// process: chat accounts (salted password hashes in a store of their own
// under the home folder), the sessions of logged-in accounts, offline
// messages queued for an account that is not logged in and delivered as one
// batch at its next login, read receipts, and the peers: service accounts
// such as "kefu1001" that answer from a script.
//
// A peer acknowledges and answers what it is sent; tests make it send any
// body, acknowledge or go offline (IMServiceTestApi). With a script installed
// (installPeerScript) it also greets every new account with a message
// waiting offline, answers texts by keyword after a delay, and the service
// refuses a text holding one of the script's forbidden words with 1014. A
// text holding one of its "failOnceWords" fails the first time it is sent
// (kErrorSendFailed) and goes through when the same message is sent again,
// so a demo can show a resend. The script (the demo's lives with the demo
// server's data):
//   {"peer": "kefu1001", "nickname": "…", "robot": true,
//    "ackDelay": 0.5, "replyDelay": 1.5, "forbiddenWords": ["…"], "failOnceWords": ["…"],
//    "greeting": [MESSAGE…], "replies": [{"keywords": ["…"], "messages": [MESSAGE…]}],
//    "fallback": [MESSAGE…], "mediaReply": [MESSAGE…], "voiceReply": [MESSAGE…],
//    "fileServer": "http://…", "agentChoice": "KEY", "agents": {"CHOICE": "NAME"},
//    "defaultAgent": "NAME"}
// where a MESSAGE is {"body": <IMBodyData as JSON>, "ext": {…}} or {"text": "…"};
// "voiceReply" answers a voice message (else "mediaReply" does).
//
// One service account may speak as several agents: "{{agent}}" in a
// scripted text (and in the strings of its extension) becomes the name the
// script's "agents" gives the choice the app keeps in its defaults under
// "agentChoice", else "defaultAgent", as the peer speaks. Each scripted
// message's extension also carries, under the "agentChoice" key, the choice
// it spoke for (for the default, the choice that names it, if any), so the
// app draws the face of the agent who said it, whatever is chosen later.
//
// Attachments the service keeps itself are named by a bare path
// ("/demo/chat/x.amr") on its file server ("fileServer"), never by the
// server's address: a message stored under one address of that server is
// still fetched when the server answers at another (fileServer()).
//
// The console (network down) lets tests and demos try the client's failure
// paths; tests also make the next sends fail (IMServiceTestApi).
//
// Every delivery travels through the run loop after a short transport
// delay, never inside the call that caused it.
//
// The account store is in write-ahead-log mode (IMWriteAheadLog), so a
// registration does not wait for the disk on the main thread. An account
// made with the deployment's chat password ("chatPassword", the one the app
// gives every student's account) is the deployment's: it logs in with the
// deployment's password as it is now, so a changed setting does not lock
// the stored accounts out; any other account keeps its own password.
//
// A login checks its account on a thread of the service's own (its
// accounts queue): the stretched password hash and, on the first login, the
// opening of the account store never run on the main thread. Its answer
// comes on the main loop, and only then does the session begin (the offline
// batch queued, messages delivered). A log-off of that account, or a later
// login of it, while the check is on its way cancels it: the session never
// begins and the login answers kErrorNotLoggedIn. A service that ends before
// the check answers answers nothing.
//
// Ownership: one shared instance (a platform::SharedObject). Thread: main,
// except the account store, which the accounts queue also uses under its
// own lock, and fileServer().
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/OneShot.h"
#include "platform/services/IMMessage.h"

namespace platform {
class DispatchQueue;
}

namespace im {

// What a logged-in account hears from the service (the client).
class IMServiceListener {
 public:
  virtual ~IMServiceListener() = default;
  virtual void serviceDidDeliver(const nlohmann::json& message) = 0;
  virtual void serviceDidDeliverOffline(std::vector<nlohmann::json> messages) = 0;
  virtual void serviceDidDeliverReadReceipt(const std::string& messageId,
                                            const std::string& reader) = 0;
};

class IMService;

class IMPeer {
 public:
  IMPeer(std::weak_ptr<IMService> service, std::string name);

  const std::string& name() const { return name_; }
  bool isOnline() const { return online_; }

  // Every message the peer has been handed, as sent; and the ids of its own
  // messages that users have acknowledged.
  const std::vector<nlohmann::json>& receivedMessages() const { return received_; }
  const std::vector<std::string>& readReceipts() const { return readReceipts_; }

  // Sends `user` a message now; answers its id.
  std::string send(const std::string& user, const IMBodyData& body,
                   const nlohmann::json* ext = nullptr);
  std::string sendText(const std::string& user, const std::string& text);
  // Tells `user` the peer has read their message.
  void acknowledge(const std::string& user, const std::string& messageId);

 private:
  friend class IMService;
  friend class IMServiceTestApi;
  void receive(const nlohmann::json& message);
  void handle(const nlohmann::json& message);
  void sendScripted(const std::string& user, const nlohmann::json& messages, double delay);
  // Whom the peer speaks as now (see "{{agent}}" above): the name, and the
  // choice under the script's "agentChoice" key that stands for it (empty
  // when none does).
  struct Agent {
    std::string choiceKey;
    std::string choice;
    std::string name;
  };
  Agent speakingAgent() const;

  std::weak_ptr<IMService> service_;
  std::string name_;
  bool online_ = true;
  std::vector<nlohmann::json> received_;
  std::vector<nlohmann::json> waiting_;
  std::vector<std::string> readReceipts_;
  std::shared_ptr<const nlohmann::json> script_;
};

class IMService : public NSObject {
 public:
  // Seconds a message, a receipt or a batch spends on the way.
  static constexpr double kTransportDelay = 0.05;
  // The customer-service peer, always there (made on first use).
  static constexpr const char* kCustomerServicePeer = "kefu1001";

  // How a login answers, on the main loop: no error once the session has begun.
  using LoginCompletion = platform::OneShot<void(const std::optional<NSError>&)>;

  static std::shared_ptr<IMService> shared();
  IMService();
  ~IMService() override;

  // --- accounts
  std::optional<NSError> registerAccount(const std::string& name, const std::string& password);
  // Checks the password off the main thread, then begins the session with
  // `listener` and answers, at a later pass of the main loop (see above).
  void login(const std::string& name, const std::string& password,
             std::weak_ptr<IMServiceListener> listener, LoginCompletion completion);
  // Ends the session, or cancels a login of `name` still on its way.
  void logoff(const std::string& name);
  bool isOnline(const std::string& name) const;

  // --- traffic, from a logged-in account
  // Accepts a message (its IMMessage::toJSON()) from `sender` or says why not.
  std::optional<NSError> submit(const std::string& sender, const nlohmann::json& message);
  void sendReadReceipt(const std::string& reader, const std::string& author,
                       const std::string& messageId);
  std::vector<IMRobot> robots() const;

  // --- the console
  void setNetworkDown(bool down) { networkDown_ = down; }
  bool isNetworkDown() const { return networkDown_; }
  // The peer of that name, made on first ask.
  std::shared_ptr<IMPeer> peer(const std::string& name);
  // Gives the peer named by the script's "peer" its script; its
  // "fileServer", when given, becomes the service's.
  void installPeerScript(const nlohmann::json& script);
  // Where bare attachment paths are fetched from ("http://HOST:PORT"); empty
  // when the service keeps no files. Any thread.
  std::string fileServer() const;
  void setFileServer(std::string base);

 private:
  friend class IMPeer;
  friend class IMServiceTestApi;
  // From a peer or another account to `user`: now if online, else queued.
  void deliver(const std::string& user, const nlohmann::json& message);
  void deliverReceipt(const std::string& author, const std::string& reader,
                      const std::string& messageId);
  struct Accounts;
  // The account store, made on first use; opened by its first user.
  const std::shared_ptr<Accounts>& accounts();
  // What the deployment's password setting says to a login's check, read
  // on the main thread for it.
  struct DeploymentPassword {
    bool set = false;
    bool given = false;
  };
  // A login's check, on the accounts queue.
  static std::optional<NSError> checkLogin(Accounts& store, const std::string& name,
                                           const std::string& password,
                                           DeploymentPassword deployment);
  void beginSession(const std::string& name, std::uint64_t ticket,
                    std::weak_ptr<IMServiceListener> listener, std::optional<NSError> checked,
                    LoginCompletion completion);
  // The deployment's chat password ("chatPassword"), which every account
  // the app makes shares.
  static bool isDeploymentPassword(const std::string& password);

  std::shared_ptr<Accounts> accounts_;
  // Runs the logins' checks, one after another; made at the first login.
  std::unique_ptr<platform::DispatchQueue> accountsQueue_;
  // The ticket of each account's login still on its way; a log-off, or a
  // newer login, takes it away.
  std::map<std::string, std::uint64_t> pendingLogins_;
  std::uint64_t lastTicket_ = 0;
  bool networkDown_ = false;
  long failCode_ = 0;
  int failCount_ = 0;
  std::set<std::string> forbiddenWords_;
  std::set<std::string> failOnceWords_;
  // The messages that have failed once for a fail-once word.
  std::set<std::string> failedOnce_;
  std::map<std::string, std::weak_ptr<IMServiceListener>> sessions_;
  std::map<std::string, std::vector<nlohmann::json>> offline_;
  std::map<std::string, std::shared_ptr<IMPeer>> peers_;
  mutable std::mutex fileServerMutex_;
  std::string fileServer_;
};

}  // namespace im
