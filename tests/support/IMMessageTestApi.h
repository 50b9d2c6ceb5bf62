// IMMessageTestApi: gives a message the group member who wrote it, as the
// messaging service would for a group or room message, which the service
// here never carries.
//
// Ownership: static functions on a message the test holds. Thread: any.
#pragma once

#include <mutex>
#include <string>
#include <utility>

#include "platform/services/IMMessage.h"

namespace im {

class IMMessageTestApi {
 public:
  static void setGroupSenderName(IMMessage& message, std::string name) {
    std::lock_guard lock(message.mutex_);
    message.groupSender_ = std::move(name);
  }
};

}  // namespace im
