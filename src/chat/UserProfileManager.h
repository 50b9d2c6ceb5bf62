// UserProfileManager: an in-memory store of chat user profiles by user name.
// Nothing in the app fills it, so every look-up answers none and the chat
// screen uses its fallbacks; its loading and saving do nothing.
// UserProfileEntity: one profile.
//
// The two small helpers below it serve only views the app never shows:
// imageWithUsername() shows the app user's avatar (else the placeholder),
// setTextWithUsername() the stored nick name, else the user name.
//
// Ownership: one shared instance (a platform::SharedObject). Thread: main.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"

class UIImage;
class UIImageView;
class UILabel;

struct UserProfileEntity {
  std::string objectId;
  std::string username;
  std::string nickname;
  std::string imageUrl;
};

class UserProfileManager : public NSObject {
 public:
  using Completion = std::function<void(bool success, const std::optional<NSError>& error)>;

  static std::shared_ptr<UserProfileManager> sharedInstance();

  std::shared_ptr<UserProfileEntity> getUserProfileByUsername(const std::string& username) const;
  // The stored nick name when not empty, else the user name.
  std::string getNickNameWithUsername(const std::string& username) const;
  // The profile of the logged-in chat account.
  std::shared_ptr<UserProfileEntity> getCurUserProfile() const;
  void initData() { users_.clear(); }
  // Nothing is loaded: with no name left to load, the completion hears
  // success at once.
  void loadUserProfileInBackgroundWithBuddy(const std::vector<std::string>& buddies,
                                            bool saveToLocal, const Completion& completion);

 private:
  std::map<std::string, std::shared_ptr<UserProfileEntity>> users_;
};

void imageWithUsername(UIImageView& view, const std::string& username,
                       std::shared_ptr<UIImage> placeholder);
void setTextWithUsername(UILabel& label, const std::string& username);
