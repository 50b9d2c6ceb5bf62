#include "platform/services/IMConversation.h"

#include <nlohmann/json.hpp>

#include "platform/services/IMStore.h"

namespace im {

std::shared_ptr<IMMessage> IMLiveMessages::adopt(const nlohmann::json& stored) {
  const std::string id = stored.value("id", "");
  std::lock_guard lock(mutex_);
  if (auto it = messages_.find(id); it != messages_.end()) {
    if (auto live = it->second.lock()) return live;
  }
  auto message = IMMessage::fromJSON(stored);
  messages_[id] = message;
  return message;
}

void IMLiveMessages::add(const std::shared_ptr<IMMessage>& message) {
  addAll({message});
}

void IMLiveMessages::addAll(const std::vector<std::shared_ptr<IMMessage>>& messages) {
  std::lock_guard lock(mutex_);
  // Drop what has gone, so the map stays as small as what is alive.
  for (auto it = messages_.begin(); it != messages_.end();) {
    it = it->second.expired() ? messages_.erase(it) : std::next(it);
  }
  for (const auto& message : messages) messages_[message->messageId()] = message;
}

std::shared_ptr<IMMessage> IMLiveMessages::find(const std::string& messageId) {
  std::lock_guard lock(mutex_);
  auto it = messages_.find(messageId);
  return it == messages_.end() ? nullptr : it->second.lock();
}

void IMLiveMessages::markReceivedFrom(const std::string& chatter, bool read) {
  std::vector<std::shared_ptr<IMMessage>> marked;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, weak] : messages_) {
      auto message = weak.lock();
      if (message && message->isRead() != read && message->from() == chatter &&
          message->conversationChatter() == chatter) {
        marked.push_back(std::move(message));
      }
    }
  }
  // Set, and let go of, outside the lock: a last release runs no destructor
  // under it.
  for (const auto& message : marked) message->setIsRead(read);
}

IMConversation::IMConversation(std::string chatter, int chatType, std::shared_ptr<IMStore> store,
                               std::shared_ptr<IMLiveMessages> live)
    : chatter_(std::move(chatter)),
      chatType_(chatType),
      store_(std::move(store)),
      live_(std::move(live)) {}

// The live object takes the mark at once, so a save of it that follows
// keeps it; the store takes it in its turn, after every write handed over
// before (the message's own arrival among them).
void IMConversation::markRead(const std::string& messageId, bool read) {
  store_->markRead(messageId, chatter_, read);
  if (auto message = live_->find(messageId);
      message && message->conversationChatter() == chatter_) {
    message->setIsRead(read);
  }
}

void IMConversation::markAllMessagesAsRead(bool read) {
  store_->markAllRead(chatter_, read);
  live_->markReceivedFrom(chatter_, read);
}

void IMConversation::markMessageWithId(const std::string& messageId, bool read) {
  markRead(messageId, read);
}

std::vector<std::shared_ptr<IMMessage>> IMConversation::loadMessagesBefore(std::int64_t timestampMs,
                                                                           int count) {
  std::vector<std::shared_ptr<IMMessage>> out;
  for (const auto& stored : store_->load(chatter_, timestampMs, count)) {
    out.push_back(live_->adopt(stored));
  }
  return out;
}

std::shared_ptr<IMMessage> IMConversation::latestMessage() {
  auto stored = store_->latest(chatter_);
  return stored ? live_->adopt(*stored) : nullptr;
}

void IMConversation::removeMessage(const std::shared_ptr<IMMessage>& message) {
  if (message) store_->remove(message->messageId());
}

void IMConversation::removeAllMessages() {
  store_->removeAll(chatter_);
}

}  // namespace im
