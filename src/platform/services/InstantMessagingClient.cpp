#include "platform/services/InstantMessagingClient.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/HTTPRequest.h"
#include "platform/services/IMStore.h"

namespace {

constexpr double kThumbnailSide = 120;
constexpr std::size_t kMaxFileNameBytes = 80;

// Runs `work` on the main loop at its next pass: never inside the caller.
void later(std::function<void()> work) {
  platform::RunLoop::main().post(std::move(work));
}

bool isPlainName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

std::filesystem::path accountsRoot() {
  return platform::AppFolders::library() / "InstantMessaging";
}

std::shared_ptr<UIImage> scaledToFit(const UIImage& image, double side) {
  const auto size = image.size();
  if (size.width <= 0 || size.height <= 0) return nullptr;
  const double factor = std::min(1.0, side / std::max(size.width, size.height));
  const CGSize target{std::max(1.0, std::round(size.width * factor)),
                      std::max(1.0, std::round(size.height * factor))};
  // Transparent, like the picture: its JPEG then shows what is see-through
  // as white, where an opaque canvas would have made it black.
  UIGraphicsBeginImageContextWithOptions(target, false, 1);
  image.drawInRect(CGRect{{0, 0}, target});
  auto out = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  return out;
}

}  // namespace

// A batch that waited offline, on its way into the store.
struct InstantMessagingClient::OfflineBatch {
  std::vector<nlohmann::json> wire;
  std::shared_ptr<im::IMStore> store;
  std::shared_ptr<im::IMLiveMessages> live;
  std::vector<IMMessagePtr> messages;
};

std::shared_ptr<InstantMessagingClient> InstantMessagingClient::shared() {
  static platform::SharedObject<InstantMessagingClient> slot(
      {.stage = platform::SharedObjectStage::Service});
  return slot.get();
}

InstantMessagingClient::InstantMessagingClient()
    : store_(im::IMStore::open({})), live_(std::make_shared<im::IMLiveMessages>()) {}

InstantMessagingClient::~InstantMessagingClient() {
  // A batch still on its way is handed to its store now: the service gave
  // it up when it handed it over. The client's end leaves every write it
  // handed over stored, though a job still queued holds the store open.
  for (const auto& batch : offlineUnderWay_) {
    makeOfflineRows(*batch, batch->wire.size());
    if (batch->store) batch->store->waitUntilStored();
  }
  if (store_) store_->waitUntilStored();
}

void InstantMessagingClient::didFinishLaunchingWithOptions(const nlohmann::json& launchOptions) {
  log_.record("didFinishLaunchingWithOptions", launchOptions.is_null() ? "" : launchOptions.dump());
}

void InstantMessagingClient::applicationDidEnterBackground() {
  log_.record("applicationDidEnterBackground");
}

void InstantMessagingClient::applicationWillEnterForeground() {
  log_.record("applicationWillEnterForeground");
}

std::string InstantMessagingClient::accountFolderName(const std::string& username) {
  if (isPlainName(username)) return username;
  return "u-" + platform::crypto::md5HexLower(username);
}

std::string InstantMessagingClient::safeFileName(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || c == '.';
    out += plain ? static_cast<char>(c) : '_';
    if (out.size() >= kMaxFileNameBytes) break;
  }
  // No hidden files, no "." or "..".
  while (!out.empty() && out.front() == '.') out.front() = '_';
  return out.empty() ? "file" : out;
}

std::shared_ptr<im::IMService> InstantMessagingClient::service() const {
  return im::IMService::shared();
}

std::shared_ptr<im::IMStore> InstantMessagingClient::store() const {
  std::lock_guard lock(mutex_);
  return store_;
}

std::string InstantMessagingClient::username() const {
  std::lock_guard lock(mutex_);
  return username_;
}

nlohmann::json InstantMessagingClient::loginInfo() const {
  const auto name = username();
  if (name.empty()) return nlohmann::json::object();
  return {{kLoginInfoUsername, name}};
}

bool InstantMessagingClient::isLoggedIn() const {
  return !username().empty();
}

std::int64_t InstantMessagingClient::nextTimestamp() {
  // Strictly rising, so "before this message" never skips one sent in the same millisecond.
  const auto now = std::llround(platform::RunLoop::main().now() * 1000);
  std::lock_guard lock(mutex_);
  lastTimestamp_ = std::max<std::int64_t>(lastTimestamp_ + 1, now);
  return lastTimestamp_;
}

// --- accounts -----------------------------------------------------------------

void InstantMessagingClient::registerNewAccount(const std::string& username,
                                                const std::string& password,
                                                AccountCompletion completion) {
  auto error = service()->registerAccount(username, password);
  if (!completion) return;
  later([completion = std::move(completion), username, password, error] {
    completion(username, password, error);
  });
}

// The service checks the password on a thread of its own and answers on
// the main loop; only then does the session begin here. The account's store
// opens its SQLite file on its own writer, so the main thread runs no SQLite
// for it: the answer comes at the pass after the service's, whatever the
// writer has done by then; what the session writes meanwhile is stored once
// the file is open. A file that does not open ends the session again when
// the writer says so. A log-off or a later login while the service checks
// cancels this one: it answers kErrorNotLoggedIn and leaves no session.
void InstantMessagingClient::asyncLogin(const std::string& username, const std::string& password,
                                        LoginCompletion completion) {
  const auto attempt = ++loginAttempt_;
  pendingLogin_ = username;
  service()->login(username, password, weakSelf<InstantMessagingClient>(),
                   platform::weakBind(this, &InstantMessagingClient::beginSession, username,
                                      attempt, std::move(completion)));
}

void InstantMessagingClient::beginSession(const std::string& username, std::uint64_t attempt,
                                          const LoginCompletion& completion,
                                          const IMError& checked) {
  IMError error = checked;
  if (attempt != loginAttempt_) {
    // The service began a session the client no longer wants (a log-off
    // while the network was down, a later login of another account).
    if (!error && this->username() != username) service()->logoff(username);
    if (!error) error = im::makeError(im::kErrorNotLoggedIn, "login cancelled");
  } else {
    pendingLogin_.clear();
  }
  if (!error) {
    auto opening = std::make_shared<std::weak_ptr<im::IMStore>>();
    auto opened = im::IMStore::openOnItsWriter(
        accountsRoot() / accountFolderName(username),
        [weak = weakSelf<InstantMessagingClient>(), opening, username](bool ok) {
          if (ok) return;
          later(platform::weakBind(weak, [opening, username](InstantMessagingClient& client) {
            client.endSessionOf(*opening, username);
          }));
        });
    if (!opened) {
      service()->logoff(username);
      error = im::makeError(im::kErrorStoreFailed, "message store unavailable");
    } else {
      *opening = opened;
      const auto previous = this->username();
      if (!previous.empty() && previous != username) service()->logoff(previous);
      std::shared_ptr<im::IMStore> fresh;
      {
        std::lock_guard lock(mutex_);
        username_ = username;
        opened.swap(store_);
        fresh = store_;
        live_ = std::make_shared<im::IMLiveMessages>();
      }
      // The session's last store goes on the new one's writer, ahead of
      // anything the new one stores: letting go of it waits for its writer
      // and its file's close, which the main thread would otherwise wait for.
      fresh->releaseInTurn(std::move(opened));
    }
  }
  if (!completion) return;
  const auto info = error ? nlohmann::json::object() : loginInfo();
  later([completion, info, error] { completion(info, error); });
}

void InstantMessagingClient::endSessionOf(const std::weak_ptr<im::IMStore>& store,
                                          const std::string& username) {
  std::shared_ptr<im::IMStore> ended;
  auto fresh = im::IMStore::open({});
  {
    std::lock_guard lock(mutex_);
    if (store_ != store.lock()) return;
    username_.clear();
    ended = std::exchange(store_, fresh);
    live_ = std::make_shared<im::IMLiveMessages>();
  }
  if (fresh) fresh->releaseInTurn(std::move(ended));
  platform::log("chat: the session ended, its message store did not open");
  service()->logoff(username);
}

void InstantMessagingClient::asyncLogoff(bool /*unbindDeviceToken*/, LoginCompletion completion) {
  const auto name = username();
  // A login on its way is cancelled whatever the service answers here.
  ++loginAttempt_;
  const auto pending = std::exchange(pendingLogin_, std::string());
  IMError error;
  if (service()->isNetworkDown()) {
    error = im::makeError(im::kErrorNetworkDown, "network down");
  } else {
    if (!name.empty()) service()->logoff(name);
    if (!pending.empty() && pending != name) service()->logoff(pending);
    std::lock_guard lock(mutex_);
    username_.clear();
    store_ = im::IMStore::open({});
    live_ = std::make_shared<im::IMLiveMessages>();
  }
  if (!completion) return;
  later(
      [completion = std::move(completion), error] { completion(nlohmann::json::object(), error); });
}

void InstantMessagingClient::addDelegate(const std::shared_ptr<IMChatDelegate>& delegate) {
  if (!delegate) return;
  removeDelegate(delegate.get());
  delegates_.push_back(delegate);
}

void InstantMessagingClient::removeDelegate(const IMChatDelegate* delegate) {
  std::erase_if(delegates_, [delegate](const auto& weak) {
    auto held = weak.lock();
    return !held || held.get() == delegate;
  });
}

void InstantMessagingClient::addCallDelegate(const std::shared_ptr<IMCallDelegate>& delegate) {
  if (!delegate) return;
  removeCallDelegate(delegate.get());
  callDelegates_.push_back(delegate);
}

void InstantMessagingClient::removeCallDelegate(const IMCallDelegate* delegate) {
  std::erase_if(callDelegates_, [delegate](const auto& weak) {
    auto held = weak.lock();
    return !held || held.get() == delegate;
  });
}

void InstantMessagingClient::forEachDelegate(const std::function<void(IMChatDelegate&)>& call) {
  // A copy: a delegate may add or remove delegates while it is called.
  const auto delegates = delegates_;
  for (const auto& weak : delegates) {
    if (auto delegate = weak.lock()) call(*delegate);
  }
}

void InstantMessagingClient::forEachDelegateLater(std::function<void(IMChatDelegate&)> call) {
  later(platform::weakBind(this, [call = std::move(call)](InstantMessagingClient& client) {
    client.forEachDelegate(call);
  }));
}

void InstantMessagingClient::leaveGroupForTesting(const im::IMGroup& group, int reason,
                                                  const IMError& error) {
  forEachDelegateLater([=](IMChatDelegate& d) { d.didLeaveGroup(group, reason, error); });
}

void InstantMessagingClient::updateGroupInfoForTesting(const im::IMGroup& group,
                                                       const IMError& error) {
  forEachDelegateLater([=](IMChatDelegate& d) { d.groupDidUpdateInfo(group, error); });
}

void InstantMessagingClient::joinChatroomMemberForTesting(const im::IMChatroom& room,
                                                          const std::string& username) {
  forEachDelegateLater([=](IMChatDelegate& d) { d.chatroomMemberDidJoin(room, username); });
}

void InstantMessagingClient::leaveChatroomMemberForTesting(const im::IMChatroom& room,
                                                           const std::string& username) {
  forEachDelegateLater([=](IMChatDelegate& d) { d.chatroomMemberDidLeave(room, username); });
}

void InstantMessagingClient::removeFromChatroomForTesting(const im::IMChatroom& room, int reason) {
  forEachDelegateLater([=](IMChatDelegate& d) { d.wasRemovedFromChatroom(room, reason); });
}

void InstantMessagingClient::loginFromOtherDeviceForTesting() {
  forEachDelegateLater([](IMChatDelegate& d) { d.didLoginFromOtherDevice(); });
}

void InstantMessagingClient::removeFromServerForTesting() {
  forEachDelegateLater([](IMChatDelegate& d) { d.wasRemovedFromServer(); });
}

// --- conversations ----------------------------------------------------------

std::shared_ptr<im::IMConversation> InstantMessagingClient::conversationForChatter(
    const std::string& chatter, int chatType) {
  std::shared_ptr<im::IMStore> s;
  std::shared_ptr<im::IMLiveMessages> live;
  {
    std::lock_guard lock(mutex_);
    s = store_;
    live = live_;
  }
  if (!s) return nullptr;
  s->ensureConversation(chatter, chatType);
  return std::make_shared<im::IMConversation>(chatter, chatType, s, live);
}

void InstantMessagingClient::removeConversationByChatter(const std::string& chatter,
                                                         bool deleteMessages,
                                                         bool /*alsoFromChatList*/) {
  if (auto s = store()) s->removeConversation(chatter, deleteMessages);
}

std::shared_ptr<im::IMStore> InstantMessagingClient::storeForTesting() const {
  return store();
}

// --- sending ------------------------------------------------------------------

void InstantMessagingClient::prepareOutgoingPictures(const IMMessagePtr& message) {
  auto s = store();
  const auto folder = s ? s->folder() : std::filesystem::path();
  for (const auto& body : message->bodies()) {
    const auto picked = body->pictureToSend();
    if (body->kind() != im::IMBodyData::Image || !picked) continue;
    // A turned photo is stored and measured as it is seen.
    const auto picture = platform::uprightImage(*picked);
    std::shared_ptr<const UIImage> thumbnail = body->thumbnailToSend();
    if (!thumbnail) thumbnail = scaledToFit(*picture, kThumbnailSide);
    const double quality = body->data().compressionQuality;
    std::string localPath, thumbnailPath;
    if (!folder.empty()) {
      const auto files = folder / "files";
      const auto base = safeFileName(message->messageId());
      const auto full = files / (base + ".jpg");
      const auto small = files / (base + "-thumb.jpg");
      if (platform::PrivateFiles::writeAtomically(full,
                                                  UIImageJPEGRepresentation(*picture, quality))) {
        localPath = full.string();
      }
      if (thumbnail && platform::PrivateFiles::writeAtomically(
                           small, UIImageJPEGRepresentation(*thumbnail, quality))) {
        thumbnailPath = small.string();
      }
    }
    const auto size = picture->size();
    const auto thumbSize = thumbnail ? thumbnail->size() : CGSize{};
    body->update([&](im::IMBodyData& d) {
      d.localPath = localPath;
      d.thumbnailLocalPath = thumbnailPath;
      d.size = {size.width, size.height};
      d.thumbnailSize = {thumbSize.width, thumbSize.height};
      d.downloadState = im::kDownloadSucceeded;
      d.thumbnailDownloadState = im::kDownloadSucceeded;
    });
    body->dropPicturesToSend();
  }
}

IMMessagePtr InstantMessagingClient::asyncSendMessage(const IMMessagePtr& message) {
  if (!message) return message;
  const auto me = username();
  const auto to = message->to();
  message->setRouting(platform::crypto::uuidString(), me, to, to, nextTimestamp());
  message->setDeliveryState(im::kDeliveryPending);
  message->setIsRead(true);
  prepareOutgoingPictures(message);
  live_->add(message);
  if (auto s = store()) {
    s->ensureConversation(message->conversationChatter(), message->chatType());
    s->save(message->toJSON());
  }
  deliverSend(message);
  return message;
}

IMMessagePtr InstantMessagingClient::asyncResendMessage(const IMMessagePtr& message) {
  if (!message) return message;
  message->setDeliveryState(im::kDeliveryPending);
  if (auto s = store()) s->save(message->toJSON());
  deliverSend(message);
  return message;
}

void InstantMessagingClient::deliverSend(const IMMessagePtr& message) {
  auto self = weakSelf<InstantMessagingClient>();
  later([self, message] {
    auto client = self.lock();
    if (!client) return;
    // Delivering is the screen's alone: the stored message stays pending
    // until the outcome, so a restart in between finds it resendable.
    message->setDeliveryState(im::kDeliveryDelivering);
    client->performAfterDelay(im::IMService::kTransportDelay, [client = client.get(), message] {
      IMError error = client->service()->submit(client->username(), message->toJSON());
      message->setDeliveryState(error ? im::kDeliveryFailed : im::kDeliveryDelivered);
      if (auto s = client->store()) s->save(message->toJSON());
      if (error) {
        client->forEachDelegate([&](IMChatDelegate& d) {
          d.didFailToSendMessage(message->messageId(), message->conversationChatter(), *error);
        });
      }
      client->forEachDelegate([&](IMChatDelegate& d) { d.didSendMessage(message, error); });
    });
  });
}

void InstantMessagingClient::sendReadAckForMessage(const IMMessagePtr& message) {
  if (!message) return;
  // Acknowledged once: the flag is kept with the message, as the service's
  // client does, so the chat does not acknowledge it again.
  message->setIsReadAcked(true);
  if (auto s = store()) s->saveIfStored(message->toJSON());
  bool first = false;
  {
    std::lock_guard lock(mutex_);
    first = receiptsWaiting_.empty();
    receiptsWaiting_.push_back(message);
  }
  if (!first) return;
  later(platform::weakBind(this, &InstantMessagingClient::sendWaitingReceipts));
}

void InstantMessagingClient::sendWaitingReceipts() {
  std::vector<IMMessagePtr> due;
  bool more = false;
  {
    std::lock_guard lock(mutex_);
    while (!receiptsWaiting_.empty() && due.size() < kReceiptsPerPass) {
      due.push_back(std::move(receiptsWaiting_.front()));
      receiptsWaiting_.pop_front();
    }
    more = !receiptsWaiting_.empty();
  }
  if (more) {
    later(platform::weakBind(this, &InstantMessagingClient::sendWaitingReceipts));
  }
  if (!isLoggedIn()) return;
  for (const auto& message : due) {
    service()->sendReadReceipt(username(), message->from(), message->messageId());
  }
}

void InstantMessagingClient::updateMessageExtToDB(const IMMessagePtr& message) {
  if (!message) return;
  if (auto s = store()) s->saveIfStored(message->toJSON());
}

void InstantMessagingClient::insertMessage(const IMMessagePtr& message) {
  if (!message) return;
  if (message->messageId().empty()) {
    message->setRouting(platform::crypto::uuidString(), message->from(), message->to(),
                        message->conversationChatter(), nextTimestamp());
  }
  live_->add(message);
  if (auto s = store()) {
    s->ensureConversation(message->conversationChatter(), message->chatType());
    s->save(message->toJSON());
  }
}

std::vector<im::IMRobot> InstantMessagingClient::robotList() const {
  return service()->robots();
}

// --- fetching -----------------------------------------------------------------

void InstantMessagingClient::asyncFetchMessage(const IMMessagePtr& message,
                                               MessageCompletion completion) {
  fetch(message, false, std::move(completion));
}

void InstantMessagingClient::asyncFetchMessageThumbnail(const IMMessagePtr& message,
                                                        MessageCompletion completion) {
  fetch(message, true, std::move(completion));
}

std::optional<NSURL> InstantMessagingClient::attachmentURL(const std::string& remotePath) const {
  if (remotePath.size() > 1 && remotePath.front() == '/' && remotePath[1] != '/') {
    const auto files = service()->fileServer();
    if (files.empty()) return std::nullopt;
    auto url = NSURL::URLWithString(files + remotePath);
    return url && url->isWebAddress() ? url : std::nullopt;
  }
  auto url = NSURL::URLWithString(remotePath);
  return url && url->isWebAddress() ? url : std::nullopt;
}

void InstantMessagingClient::fetch(const IMMessagePtr& message, bool thumbnail,
                                   MessageCompletion completion) {
  if (!message || message->bodies().empty()) return;
  const auto key = std::make_pair(message.get(), thumbnail);
  if (auto running = fetching_.find(key); running != fetching_.end()) {
    if (completion) running->second.push_back(std::move(completion));
    return;
  }
  auto& waiting = fetching_[key];
  if (completion) waiting.push_back(std::move(completion));
  auto body = message->bodies().front();
  auto self = weakSelf<InstantMessagingClient>();
  auto finish = [self, message, body, thumbnail, key](const std::string& path) {
    auto client = self.lock();
    if (!client) return;
    IMError error;
    if (path.empty()) error = im::makeError(im::kErrorFetchFailed, "attachment not fetched");
    body->update([&](im::IMBodyData& d) {
      (thumbnail ? d.thumbnailDownloadState : d.downloadState) =
          error ? im::kDownloadFailed : im::kDownloadSucceeded;
      if (!error) (thumbnail ? d.thumbnailLocalPath : d.localPath) = path;
    });
    if (auto s = client->store()) s->saveIfStored(message->toJSON());
    std::vector<MessageCompletion> completions;
    if (auto ended = client->fetching_.find(key); ended != client->fetching_.end()) {
      completions = std::move(ended->second);
      client->fetching_.erase(ended);
    }
    client->forEachDelegate(
        [&](IMChatDelegate& d) { d.didMessageAttachmentsStatusChanged(message, error); });
    for (const auto& done : completions) done(message, error);
  };

  const auto data = body->data();
  body->update([&](im::IMBodyData& d) {
    (thumbnail ? d.thumbnailDownloadState : d.downloadState) = im::kDownloadDownloading;
  });
  const auto url = attachmentURL(thumbnail ? data.thumbnailRemotePath : data.remotePath);
  auto s = store();
  if (!url || service()->isNetworkDown() || !s || s->folder().empty()) {
    later([finish] { finish({}); });
    return;
  }
  auto files = s->folder() / "files";
  const std::string name = safeFileName(message->messageId()) + (thumbnail ? "-thumb-" : "-") +
                           safeFileName(data.displayName.empty() ? "attachment" : data.displayName);
  auto target = files / name;
  auto request = platform::HTTPRequest::requestWithURL(url->absoluteString());
  request->setCompletionBlock([finish, target](platform::HTTPRequest& r) {
    const int status = r.responseStatusCode();
    const bool ok = status >= 200 && status < 300 &&
                    platform::PrivateFiles::writeAtomically(target, r.responseData());
    finish(ok ? target.string() : std::string());
  });
  request->setFailedBlock([finish](platform::HTTPRequest&) { finish({}); });
  request->startAsynchronous();
}

// --- receiving ----------------------------------------------------------------

IMMessagePtr InstantMessagingClient::receive(const nlohmann::json& wire) {
  auto message = im::IMMessage::fromJSON(wire);
  auto s = store();
  if (s) {
    s->ensureConversation(message->conversationChatter(), message->chatType());
    s->save(message->toJSON());
  }
  live_->add(message);
  return message;
}

void InstantMessagingClient::serviceDidDeliver(const nlohmann::json& wire) {
  auto message = receive(wire);
  const bool command =
      !message->bodies().empty() && message->bodies().front()->kind() == im::IMBodyData::Command;
  forEachDelegate([&](IMChatDelegate& d) {
    if (command) {
      d.didReceiveCmdMessage(message);
    } else {
      d.didReceiveMessage(message);
    }
  });
}

void InstantMessagingClient::serviceDidDeliverOffline(std::vector<nlohmann::json> batch) {
  if (batch.empty()) return;
  auto offline = std::make_shared<OfflineBatch>();
  offline->wire = std::move(batch);
  {
    std::lock_guard lock(mutex_);
    offline->store = store_;
    offline->live = live_;
  }
  offline->messages.reserve(offline->wire.size());
  offlineUnderWay_.push_back(offline);
  receiveOffline(offline);
}

// The slice's rows are handed to the store in the pass that makes them:
// a mark or a save of one of its messages made after this comes after it.
void InstantMessagingClient::makeOfflineRows(OfflineBatch& batch, std::size_t count) {
  const std::size_t begin = batch.messages.size();
  const std::size_t end = std::min(batch.wire.size(), begin + count);
  std::vector<im::IMStore::Row> rows;
  rows.reserve(end - begin);
  for (std::size_t i = begin; i < end; ++i) {
    auto message = im::IMMessage::fromJSON(batch.wire[i]);
    // Let go of in the slice's pass: a thousand of them at once would
    // hold the pass that drops the batch.
    batch.wire[i] = nullptr;
    rows.emplace_back(message->toJSON());
    batch.messages.push_back(std::move(message));
  }
  // Live as they are handed over, a slice at a time: a history read that
  // meets a row of the batch hands out the very object the delegates get.
  const auto made = std::span<const IMMessagePtr>(batch.messages).subspan(begin);
  batch.live->addAll(std::vector<IMMessagePtr>(made.begin(), made.end()));
  if (batch.store) batch.store->addArrivals(std::move(rows));
}

// Each pass of the main loop makes the messages of one slice and hands
// their rows to the store; the pass after the last hands the messages over
// whole, in the order they came. What a delegate does with the batch (a
// chat screen reads it back) reads the store after all its rows.
void InstantMessagingClient::receiveOffline(const std::shared_ptr<OfflineBatch>& batch) {
  makeOfflineRows(*batch, kOfflineSlice);
  auto self = weakSelf<InstantMessagingClient>();
  if (batch->messages.size() < batch->wire.size()) {
    later(platform::weakBind(this, &InstantMessagingClient::receiveOffline, batch));
    return;
  }
  std::erase(offlineUnderWay_, batch);
  later([self, batch] {
    auto client = self.lock();
    // The session it came to has ended: its screens have gone with it.
    if (!client || client->store() != batch->store) return;
    client->forEachDelegate(
        [&](IMChatDelegate& d) { d.didReceiveOfflineMessages(batch->messages); });
  });
}

void InstantMessagingClient::serviceDidDeliverReadReceipt(const std::string& messageId,
                                                          const std::string& reader) {
  auto s = store();
  if (auto message = live_->find(messageId)) {
    message->setIsReadAcked(true);
    if (s) s->saveIfStored(message->toJSON());
  } else if (s) {
    s->markReadAcked(messageId);
  }
  const im::IMReadReceipt receipt{messageId, reader};
  forEachDelegate([&](IMChatDelegate& d) { d.didReceiveHasReadResponse(receipt); });
}

// --- chat rooms ---------------------------------------------------------------

void InstantMessagingClient::joinChatroom(const std::string& /*roomId*/,
                                          ErrorCompletion completion) {
  if (!completion) return;
  later([completion = std::move(completion)] {
    completion(im::makeError(im::kErrorUnsupported, "chat rooms are not offered"));
  });
}

void InstantMessagingClient::leaveChatroom(const std::string& roomId, ErrorCompletion completion) {
  joinChatroom(roomId, std::move(completion));
}
