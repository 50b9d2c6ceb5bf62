// RobotManager: recognises robot menu messages (a received message whose
// extension holds "vq_robot_message", and "msgtype" → "choice") and renders
// a menu as text: the title, then a line feed and an entry for each element
// of its list. It also caches the client's robot accounts by lower-case
// user name, filling itself from the client's robot list when empty.
//
// Ownership: one shared instance (a platform::SharedObject). Thread: main.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/services/IMMessage.h"

class RobotManager : public NSObject {
 public:
  static std::shared_ptr<RobotManager> sharedInstance();

  static bool isRobotMenuMessage(const im::IMMessage& message);
  // "" for a message that is no menu; none for a menu without a title.
  static std::optional<std::string> getRobotMenuMessageContent(const im::IMMessage& message);
  // The menu's title, or "" when the message is no menu (or has no title).
  static std::string getRobotMenuMessageDigest(const im::IMMessage& message);

  bool isRobotWithUsername(const std::string& username);
  // The robot's nick name, else the name unchanged.
  std::string getRobotNickWithUsername(const std::string& username);
  // A non-empty list replaces the cache; an empty one leaves it.
  void addRobotsToMemory(const std::vector<im::IMRobot>& robots);

 private:
  std::map<std::string, im::IMRobot> robotSource_;
};
