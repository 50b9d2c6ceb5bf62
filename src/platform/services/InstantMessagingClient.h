// InstantMessagingClient: the instant-messaging service's client, here a
// stand-in that really carries messages: to and from the in-process service
// (IMService) with its scripted peers, kept in one SQLite store per chat
// account under the home folder (Library/InstantMessaging/<account>/, the
// account's attachments in its files/ folder). Account names and received
// display names become file names only through a sanitising step, never
// as they arrive. A login waits for the service's check of the password,
// which runs off the main thread; then it opens its account's store on the
// store's own thread (the main thread runs no SQLite of it) and answers at
// the next pass; a store that then does not open ends the session again. A
// log-off, or another login, while the check is on its way cancels it.
//
// It also records the launch options and the moves to and from the
// background, as the frame hands them over (callsForTesting()).
//
// Every completion and delegate callback arrives on the main loop, never
// inside the call that caused it. Sending returns the message still pending,
// then moves it to delivering and to delivered (or failed) on the run loop,
// with the sent callback; the store keeps it pending until it is delivered
// or failed, one save per state that outlives the session. A batch that
// waited offline is made into messages in slices over passes of the main
// loop, each slice's rows handed to the store in its pass (stored there in
// a transaction of their own, in their turn among the store's writes), and
// handed to the delegates whole at the pass after the last, so no pass
// holds the main thread for the whole batch; one still on its way when the
// client ends is handed to the store then, which stores it before it
// closes. Every write to the store is handed over as it is made, so none
// replaces a later one (a read mark, a receipt). Fetches move an
// attachment's download state from not started to downloading, then to
// succeeded with the file written, or to failed; only http and https
// addresses are fetched, and a bare path ("/demo/chat/x.amr") from the
// service's file server as it answers now (attachmentURL). One download
// runs per attachment: a fetch asked for while it runs gets its outcome.
//
// Delegates are held weakly. Rooms, groups and calls are not offered by the
// service: the calls answer at once with "unsupported", and the service
// sends none of their events, nor those of the account being logged in on
// another device or removed from the server. The delegate interface has
// those callbacks all the same; tests fire them through the …ForTesting
// hooks, which deliver them on the main loop like every other callback.
//
// Ownership: one shared instance (a platform::SharedObject), made on first
// use. Thread: main, except loginInfo(), the conversations,
// sendReadAckForMessage(), updateMessageExtToDB() and attachmentURL(),
// which the chat screen's queue may call.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"
#include "platform/services/IMConversation.h"
#include "platform/services/IMMessage.h"
#include "platform/services/IMService.h"
#include "platform/services/ServiceCallLog.h"

namespace im {
class IMStore;
}

using IMMessagePtr = std::shared_ptr<im::IMMessage>;
using IMError = std::optional<NSError>;

namespace im {

// A group and a chat room, as the client's events name them.
struct IMGroup {
  std::string groupId;
  std::string groupSubject;
};

struct IMChatroom {
  std::string chatroomId;
  std::string chatroomSubject;
};

}  // namespace im

// The chat screen's side of the client: every function does nothing by default.
class IMChatDelegate {
 public:
  virtual ~IMChatDelegate() = default;
  virtual void didSendMessage(const IMMessagePtr&, const IMError&) {}
  virtual void didReceiveHasReadResponse(const im::IMReadReceipt&) {}
  virtual void didMessageAttachmentsStatusChanged(const IMMessagePtr&, const IMError&) {}
  virtual void didReceiveMessage(const IMMessagePtr&) {}
  virtual void didReceiveCmdMessage(const IMMessagePtr&) {}
  virtual void didFailToSendMessage(const std::string& /*messageId*/,
                                    const std::string& /*chatter*/, const NSError&) {}
  virtual void didReceiveOfflineMessages(const std::vector<IMMessagePtr>&) {}

  // Groups and chat rooms (the service sends none of these).
  virtual void didLeaveGroup(const im::IMGroup&, int /*reason*/, const IMError&) {}
  virtual void groupDidUpdateInfo(const im::IMGroup&, const IMError&) {}
  virtual void chatroomMemberDidJoin(const im::IMChatroom&, const std::string& /*username*/) {}
  virtual void chatroomMemberDidLeave(const im::IMChatroom&, const std::string& /*username*/) {}
  virtual void wasRemovedFromChatroom(const im::IMChatroom&, int /*reason*/) {}
  // The account (nor these).
  virtual void didLoginFromOtherDevice() {}
  virtual void wasRemovedFromServer() {}
};

class IMCallDelegate {
 public:
  virtual ~IMCallDelegate() = default;
  virtual void callSessionStatusChanged(const std::string& /*callId*/, int /*reason*/,
                                        const IMError&) {}
};

class InstantMessagingClient : public NSObject, public im::IMServiceListener {
 public:
  using AccountCompletion =
      std::function<void(const std::string& username, const std::string& password, const IMError&)>;
  using LoginCompletion = std::function<void(const nlohmann::json& loginInfo, const IMError&)>;
  using MessageCompletion = std::function<void(const IMMessagePtr&, const IMError&)>;
  using ErrorCompletion = std::function<void(const IMError&)>;

  static constexpr const char* kLoginInfoUsername = "username";
  // Messages of an offline batch made, written out and handed to the store
  // per pass of the main loop, each such slice stored in a transaction of
  // its own: a batch of thousands holds no pass for all.
  static constexpr std::size_t kOfflineSlice = 50;
  // Read receipts sent to the service per pass of the main loop: a chat
  // that acknowledges a batch of thousands holds no pass for all of them.
  static constexpr std::size_t kReceiptsPerPass = 500;

  static std::shared_ptr<InstantMessagingClient> shared();
  InstantMessagingClient();
  ~InstantMessagingClient() override;

  // --- the frame's hand-overs, recorded
  void didFinishLaunchingWithOptions(const nlohmann::json& launchOptions);
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();
  const std::vector<std::string>& callsForTesting() const { return log_.calls(); }

  // --- accounts
  void registerNewAccount(const std::string& username, const std::string& password,
                          AccountCompletion completion);
  // The completion gets {"username": …} on success.
  void asyncLogin(const std::string& username, const std::string& password,
                  LoginCompletion completion);
  void asyncLogoff(bool unbindDeviceToken, LoginCompletion completion);
  // {"username": …} while logged in, else an empty object.
  nlohmann::json loginInfo() const;
  bool isLoggedIn() const;

  void addDelegate(const std::shared_ptr<IMChatDelegate>& delegate);
  void removeDelegate(const IMChatDelegate* delegate);
  void addCallDelegate(const std::shared_ptr<IMCallDelegate>& delegate);
  void removeCallDelegate(const IMCallDelegate* delegate);

  // --- conversations
  std::shared_ptr<im::IMConversation> conversationForChatter(const std::string& chatter,
                                                             int chatType);
  void removeConversationByChatter(const std::string& chatter, bool deleteMessages,
                                   bool alsoFromChatList);
  // The logged-in account's store (one in memory before any login).
  std::shared_ptr<im::IMStore> storeForTesting() const;

  // --- messages
  IMMessagePtr asyncSendMessage(const IMMessagePtr& message);
  IMMessagePtr asyncResendMessage(const IMMessagePtr& message);
  void sendReadAckForMessage(const IMMessagePtr& message);
  void updateMessageExtToDB(const IMMessagePtr& message);
  // Stores a message made here (a call record) in its conversation as it is.
  void insertMessage(const IMMessagePtr& message);
  void asyncFetchMessage(const IMMessagePtr& message, MessageCompletion completion = {});
  void asyncFetchMessageThumbnail(const IMMessagePtr& message, MessageCompletion completion = {});
  // Where an attachment's remote path is fetched from: an http(s) address
  // as it stands, a bare path on the service's file server; none else.
  std::optional<NSURL> attachmentURL(const std::string& remotePath) const;
  std::vector<im::IMRobot> robotList() const;

  // --- chat rooms, which the service does not offer
  void joinChatroom(const std::string& roomId, ErrorCompletion completion);
  void leaveChatroom(const std::string& roomId, ErrorCompletion completion);

  // --- the events above that the service never sends, delivered to every
  // delegate at the next pass of the main loop
  void leaveGroupForTesting(const im::IMGroup& group, int reason, const IMError& error = {});
  void updateGroupInfoForTesting(const im::IMGroup& group, const IMError& error = {});
  void joinChatroomMemberForTesting(const im::IMChatroom& room, const std::string& username);
  void leaveChatroomMemberForTesting(const im::IMChatroom& room, const std::string& username);
  void removeFromChatroomForTesting(const im::IMChatroom& room, int reason);
  void loginFromOtherDeviceForTesting();
  void removeFromServerForTesting();

  // --- IMServiceListener
  void serviceDidDeliver(const nlohmann::json& message) override;
  void serviceDidDeliverOffline(std::vector<nlohmann::json> messages) override;
  void serviceDidDeliverReadReceipt(const std::string& messageId,
                                    const std::string& reader) override;

  // The folder of an account's store and files (its name sanitised).
  static std::string accountFolderName(const std::string& username);
  // A safe file name made from a received display name.
  static std::string safeFileName(const std::string& name);

 private:
  std::shared_ptr<im::IMStore> store() const;
  std::string username() const;
  // The service's answer to login `attempt`: the session begins unless a
  // log-off or a later login came meanwhile; `completion` answers at the
  // next pass.
  void beginSession(const std::string& username, std::uint64_t attempt,
                    const LoginCompletion& completion, const IMError& checked);
  // Ends the session of `username` if `store` is still its store: the
  // client goes back to a store in memory, logged off.
  void endSessionOf(const std::weak_ptr<im::IMStore>& store, const std::string& username);
  std::int64_t nextTimestamp();
  void deliverSend(const IMMessagePtr& message);
  void prepareOutgoingPictures(const IMMessagePtr& message);
  void fetch(const IMMessagePtr& message, bool thumbnail, MessageCompletion completion);
  IMMessagePtr receive(const nlohmann::json& wire);
  struct OfflineBatch;
  // Makes the messages of the next `count` of the batch and hands their
  // rows to the store.
  static void makeOfflineRows(OfflineBatch& batch, std::size_t count);
  void receiveOffline(const std::shared_ptr<OfflineBatch>& batch);
  // Sends the next receipts waiting, kReceiptsPerPass of them.
  void sendWaitingReceipts();
  void forEachDelegate(const std::function<void(IMChatDelegate&)>& call);
  // forEachDelegate at the next pass of the main loop, while the client lives.
  void forEachDelegateLater(std::function<void(IMChatDelegate&)> call);
  std::shared_ptr<im::IMService> service() const;

  platform::ServiceCallLog log_;
  mutable std::mutex mutex_;
  std::string username_;
  std::shared_ptr<im::IMStore> store_;
  std::shared_ptr<im::IMLiveMessages> live_;
  std::int64_t lastTimestamp_ = 0;
  // Counts the logins and log-offs: a login's answer that finds another
  // number is no longer wanted (main thread).
  std::uint64_t loginAttempt_ = 0;
  // The account of the login on its way, if any (main thread).
  std::string pendingLogin_;
  std::vector<std::weak_ptr<IMChatDelegate>> delegates_;
  std::vector<std::weak_ptr<IMCallDelegate>> callDelegates_;
  // Read receipts acknowledged and not sent yet, oldest first (under the
  // mutex: the chat screen's queue adds them).
  std::deque<IMMessagePtr> receiptsWaiting_;
  // The downloads under way (message, thumbnail or not) and who waits for them.
  std::map<std::pair<const im::IMMessage*, bool>, std::vector<MessageCompletion>> fetching_;
  // Offline batches handed over whose messages are not all made yet (main
  // thread).
  std::vector<std::shared_ptr<OfflineBatch>> offlineUnderWay_;
};
