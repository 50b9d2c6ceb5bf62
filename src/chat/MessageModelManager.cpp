/*
 * Turns one client message into a filled row record in a single pass: the fields common to all
 * kinds first, then the sender's face, then the fields of the body's kind. The client's login info
 * decides which side of the chat the row is on. The state kept between calls is the avatar
 * address, which is guarded by a mutex because modelling may run off the main thread. Modelling a
 * voice message can also write to the message itself and to the client's database.
 */
#include "chat/MessageModelManager.h"

#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "chat/ConvertToCommonEmoticonsHelper.h"
#include "chat/MessageModel.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/services/InstantMessagingClient.h"

namespace {

// Guards gAvatarURL, which is written on the main thread and may be read at the same moment on the
// chat screen's queue.
std::mutex gAvatarMutex;
std::string gAvatarURL;

// Returns a copy made under the lock, so the caller can go on using the address while a refresh
// replaces it.
std::string avatarSnapshot() {
  std::lock_guard lock(gAvatarMutex);
  return gAvatarURL;
}

// An empty path or an unreadable file gives null, so a row can be modelled before its picture is
// on disk.
std::shared_ptr<UIImage> pictureAt(const std::string& path) {
  std::string bytes;
  if (path.empty() || !platform::readFile(path, bytes)) return nullptr;
  return UIImage::imageWithData(bytes);
}

}  // namespace

// The user is read before the lock is taken, so the lock covers just the move. No user, or a user
// without an avatar, stores an empty string, which also clears the address of an earlier user.
void MessageModelManager::refreshCurrentUser() {
  auto user = UserManager::sharedUserManager()->currentLoginUser();
  std::string avatar = user && user->avatarUrl() ? *user->avatarUrl() : std::string();
  std::lock_guard lock(gAvatarMutex);
  gAvatarURL = std::move(avatar);
}

std::shared_ptr<MessageModel> MessageModelManager::modelWithMessage(
    const std::shared_ptr<im::IMMessage>& message) {
  auto model = std::make_shared<MessageModel>();
  if (!message) return model;
  if (platform::RunLoop::main().isMainThread()) refreshCurrentUser();

  // The first body alone is modelled. A message without bodies gives null here, hence type 0 and
  // the early return below.
  const auto body = message->bodies().empty() ? nullptr : message->bodies().front();
  const auto client = InstantMessagingClient::shared();
  const auto login = client->loginInfo();
  const std::string account = login.value(InstantMessagingClient::kLoginInfoUsername, "");
  const std::string sender =
      message->chatType() != im::kChatTypeChat ? message->groupSenderName() : message->from();

  model->isSender = account == sender;
  model->isRead = message->isRead();
  model->messageBody = body;
  model->message = message;
  model->type = body ? body->kind() : 0;
  model->isPlaying = false;
  model->messageType = message->chatType();
  model->username = sender;

  // A row gets one source for its face at most: an address for the user's own messages, a picture
  // name for received ones. With no avatar stored, headImageURL stays unset.
  if (model->isSender) {
    const auto avatar = avatarSnapshot();
    if (!avatar.empty()) model->headImageURL = NSURL::URLWithString(avatar);
  } else {
    model->headImageURL.reset();
    if (auto ext = message->ext(); ext && ext->is_object()) {
      auto face = ext->find(kAgentFaceKey);
      if (face != ext->end() && face->is_string()) model->headImageName = face->get<std::string>();
    }
  }
  if (!body) return model;

  const auto data = body->data();
  switch (data.kind) {
    case im::IMBodyData::Text:
      model->content = ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(data.text);
      break;
    case im::IMBodyData::Image:
      model->thumbnailSize = {data.thumbnailSize.width, data.thumbnailSize.height};
      model->size = {data.size.width, data.size.height};
      model->localPath = data.localPath;
      model->thumbnailImage = pictureAt(data.thumbnailLocalPath);
      if (model->isSender) {
        // The sender's picture is set at once from the local thumbnail file; a received one leaves
        // image null and carries the remote address instead.
        model->image = pictureAt(data.thumbnailLocalPath);
      } else {
        model->imageRemoteURL = client->attachmentURL(data.remotePath);
      }
      break;
    case im::IMBodyData::Video:
      model->thumbnailSize = {data.size.width, data.size.height};
      model->size = model->thumbnailSize;
      // For a video, localPath is the path of its thumbnail picture, and image and thumbnailImage
      // share one object.
      model->localPath = data.thumbnailLocalPath;
      model->thumbnailImage = pictureAt(data.thumbnailLocalPath);
      model->image = model->thumbnailImage;
      break;
    case im::IMBodyData::Location:
      model->address = data.address;
      model->latitude = data.latitude;
      model->longitude = data.longitude;
      break;
    case im::IMBodyData::Voice: {
      model->time = static_cast<std::int64_t>(data.duration);
      model->chatVoice = body;
      if (auto ext = message->ext()) {
        auto played = ext->find("isPlayed");
        // The mark may be a boolean or a number: true and 1 count as played, while 0, a string or
        // a missing key do not.
        model->isPlayed =
            played != ext->end() &&
            (played->is_boolean() ? played->get<bool>()
                                  : played->is_number() && played->get<double>() != 0);
      } else {
        // MessageReadManager stores the played mark only in an extension that exists, so one is
        // created here. An extension that merely lacks the key is left as it is.
        message->setExt(nlohmann::json{{"isPlayed", false}});
        client->updateMessageExtToDB(message);
        model->isPlayed = false;
      }
      model->localPath = data.localPath;
      model->remotePath = data.remotePath;
      break;
    }
    default:
      break;
  }
  return model;
}
