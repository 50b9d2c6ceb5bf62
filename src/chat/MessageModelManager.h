// MessageModelManager: makes the MessageModel of one client message.
//
// It keeps no state but a snapshot of the app user's avatar address, since
// the user manager lives on the main thread while rows are modelled on the
// chat screen's queue: a call on the main thread (or refreshCurrentUser())
// takes a fresh snapshot, a call elsewhere reads the last one.
//
// Free functions. Thread: any.
#pragma once

#include <memory>

#include "platform/services/IMMessage.h"

class MessageModel;

class MessageModelManager {
 public:
  // Never none. A voice message without an extension gets {"isPlayed": NO},
  // stored through the client at once.
  static std::shared_ptr<MessageModel> modelWithMessage(
      const std::shared_ptr<im::IMMessage>& message);
  // Main thread: reads the current user's avatar address for later calls.
  static void refreshCurrentUser();
};
