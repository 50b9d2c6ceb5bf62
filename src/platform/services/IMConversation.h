// IMConversation: every message exchanged with one chatter, as the
// instant-messaging stand-in keeps them in the account's store. One exists
// for a chatter as soon as it is asked for, before anything is exchanged.
// IMLiveMessages: the message objects alive in the process by id, so a
// history load hands back the very object a send or a callback handed out.
//
// Ownership: the client makes conversations (shared); each holds the store
// of the account it belongs to. Thread: any (the chat screen loads history
// and marks messages read on its own queue).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/services/IMMessage.h"

namespace im {

class IMStore;

class IMLiveMessages {
 public:
  // The live object of that stored message, else one made from it.
  std::shared_ptr<IMMessage> adopt(const nlohmann::json& stored);
  void add(const std::shared_ptr<IMMessage>& message);
  // A batch: what has gone is dropped once for all of them.
  void addAll(const std::vector<std::shared_ptr<IMMessage>>& messages);
  std::shared_ptr<IMMessage> find(const std::string& messageId);
  // Every live message received from `chatter` in its conversation takes
  // the mark, as the store's rows of it do.
  void markReceivedFrom(const std::string& chatter, bool read);

 private:
  std::mutex mutex_;
  std::map<std::string, std::weak_ptr<IMMessage>> messages_;
};

class IMConversation {
 public:
  IMConversation(std::string chatter, int chatType, std::shared_ptr<IMStore> store,
                 std::shared_ptr<IMLiveMessages> live);

  const std::string& chatter() const { return chatter_; }
  int conversationType() const { return chatType_; }

  // Marks every received message read (or unread): the live objects at
  // once, the store in its turn. The store touches only the rows whose
  // mark changes, however long the history.
  void markAllMessagesAsRead(bool read);
  void markMessageWithId(const std::string& messageId, bool read);
  // Up to `count` messages older than `timestampMs`, oldest first.
  std::vector<std::shared_ptr<IMMessage>> loadMessagesBefore(std::int64_t timestampMs, int count);
  // None when nothing was exchanged.
  std::shared_ptr<IMMessage> latestMessage();
  void removeMessage(const std::shared_ptr<IMMessage>& message);
  void removeAllMessages();

 private:
  void markRead(const std::string& messageId, bool read);

  std::string chatter_;
  int chatType_;
  std::shared_ptr<IMStore> store_;
  std::shared_ptr<IMLiveMessages> live_;
};

}  // namespace im
