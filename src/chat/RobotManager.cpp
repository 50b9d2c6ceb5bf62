/*
 * Reads robot menus out of message extensions and looks up robot accounts by name. The menu
 * functions are static and share one check of the extension's shape, so they agree on what a menu
 * is. The account look-ups share a map whose keys are lower-cased on both storing and searching.
 */
#include "chat/RobotManager.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/Text.h"
#include "platform/services/InstantMessagingClient.h"

namespace {

// The "choice" dictionary of a menu message, or none.
const nlohmann::json* menuChoice(const nlohmann::json& ext) {
  // The presence of this key is enough; its value is not looked at. Each level is checked to be an
  // object before it is searched.
  if (!ext.is_object() || !ext.contains("vq_robot_message")) return nullptr;
  auto msgtype = ext.find("msgtype");
  if (msgtype == ext.end() || !msgtype->is_object()) return nullptr;
  auto choice = msgtype->find("choice");
  if (choice == msgtype->end() || !choice->is_object()) return nullptr;
  // The pointer leads into ext, so it is valid only while the caller holds the extension; the
  // callers keep theirs in a local variable.
  return &*choice;
}

// Changes ASCII letters alone: "Robot_A" becomes "robot_a", and the bytes of other UTF-8
// characters pass through untouched.
std::string lowerCase(std::string text) {
  for (auto& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

std::shared_ptr<RobotManager> RobotManager::sharedInstance() {
  static platform::SharedObject<RobotManager> slot;
  return slot.get();
}

bool RobotManager::isRobotMenuMessage(const im::IMMessage& message) {
  auto ext = message.ext();
  return ext && menuChoice(*ext);
}

std::optional<std::string> RobotManager::getRobotMenuMessageContent(const im::IMMessage& message) {
  auto ext = message.ext();
  const nlohmann::json* choice = ext ? menuChoice(*ext) : nullptr;
  if (!choice) return std::string();
  auto title = choice->find("title");
  if (title == choice->end() || !title->is_string()) return std::nullopt;
  std::string content = title->get<std::string>();
  if (auto list = choice->find("list"); list != choice->end() && list->is_array()) {
    for (const auto& entry : *list) {
      content += '\n';
      // Title "Help" with the list ["A", "B"] gives "Help\nA\nB". An entry that is not a string is
      // written as its JSON description.
      content += entry.is_string() ? entry.get<std::string>() : platform::json::description(entry);
    }
  }
  return content;
}

std::string RobotManager::getRobotMenuMessageDigest(const im::IMMessage& message) {
  auto ext = message.ext();
  const nlohmann::json* choice = ext ? menuChoice(*ext) : nullptr;
  if (!choice) return {};
  auto title = choice->find("title");
  return title != choice->end() && title->is_string() ? title->get<std::string>() : std::string();
}

bool RobotManager::isRobotWithUsername(const std::string& username) {
  // As long as the client's list is empty the cache stays empty too, so each call asks the client
  // again.
  if (robotSource_.empty()) addRobotsToMemory(InstantMessagingClient::shared()->robotList());
  return robotSource_.count(lowerCase(username)) > 0;
}

// Does not fill the cache itself: until isRobotWithUsername() or addRobotsToMemory() has done so,
// names come back unchanged.
std::string RobotManager::getRobotNickWithUsername(const std::string& username) {
  auto it = robotSource_.find(lowerCase(username));
  return it == robotSource_.end() ? username : it->second.nickname;
}

void RobotManager::addRobotsToMemory(const std::vector<im::IMRobot>& robots) {
  if (robots.empty()) return;
  robotSource_.clear();
  // Names that differ only in ASCII case share one key, and the later robot in the list wins.
  for (const auto& robot : robots) robotSource_[lowerCase(robot.username)] = robot;
}
