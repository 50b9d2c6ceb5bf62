/*
 * Answers profile look-ups from a map keyed by the exact user name and falls back to the name
 * itself where a nick name is wanted. The other look-ups go through getUserProfileByUsername(),
 * and the two view helpers reach the store through the shared instance.
 */
#include "chat/UserProfileManager.h"

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/UIImage.h"
#include "platform/services/InstantMessagingClient.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/UIImageViewTLWebCache.h"

std::shared_ptr<UserProfileManager> UserProfileManager::sharedInstance() {
  static platform::SharedObject<UserProfileManager> slot;
  return slot.get();
}

std::shared_ptr<UserProfileEntity> UserProfileManager::getUserProfileByUsername(
    const std::string& username) const {
  // Uses find() so that a miss adds no entry. Names are matched case-sensitively, unlike the robot
  // names in RobotManager.
  auto it = users_.find(username);
  return it == users_.end() ? nullptr : it->second;
}

// A stored profile with an empty nick name counts as having none, so the result is empty only when
// the given name is.
std::string UserProfileManager::getNickNameWithUsername(const std::string& username) const {
  auto entity = getUserProfileByUsername(username);
  return entity && !entity->nickname.empty() ? entity->nickname : username;
}

// The name comes from the chat client's login info, not from UserManager; a missing name is looked
// up as "".
std::shared_ptr<UserProfileEntity> UserProfileManager::getCurUserProfile() const {
  const auto info = InstantMessagingClient::shared()->loginInfo();
  return getUserProfileByUsername(info.value(InstantMessagingClient::kLoginInfoUsername, ""));
}

void UserProfileManager::loadUserProfileInBackgroundWithBuddy(
    const std::vector<std::string>& buddies, bool /*saveToLocal*/, const Completion& completion) {
  std::vector<std::string> toLoad;
  for (const auto& name : buddies) {
    // Empty names and names already stored need no loading. A list made up of these alone, or an
    // empty list, therefore completes at once.
    if (!name.empty() && !users_.count(name)) toLoad.push_back(name);
  }
  // The loader of the names in toLoad does nothing, and never answers.
  if (toLoad.empty() && completion) completion(true, std::nullopt);
}

void imageWithUsername(UIImageView& view, const std::string& username,
                       std::shared_ptr<UIImage> placeholder) {
  (void)UserProfileManager::sharedInstance()->getUserProfileByUsername(username);
  // A null placeholder is replaced first, so the call below has a picture name to fall back on
  // when there is no avatar address.
  if (!placeholder) placeholder = UIImage::imageNamed("chatListCellHead");
  auto user = UserManager::sharedUserManager()->currentLoginUser();
  const std::string url = user && user->avatarUrl() ? *user->avatarUrl() : std::string();
  setPictureWithURL(view, url, placeholder);
}

void setTextWithUsername(UILabel& label, const std::string& username) {
  auto entity = UserProfileManager::sharedInstance()->getUserProfileByUsername(username);
  // Applies the same fallback as getNickNameWithUsername(), so a label is not left blank by a
  // profile with an empty nick name.
  if (entity && !entity->nickname.empty()) {
    label.setText(entity->nickname);
    label.setNeedsLayout();
  } else {
    label.setText(username);
  }
}
