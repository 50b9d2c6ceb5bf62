/*
 * Each send wraps its content in a body of the matching kind and ends in sendMessage, which builds
 * the message, sets its flags and hands it to the client. The overloads taking a bool turn it into
 * a chat type and forward to the int overloads, so the type of that one argument decides which
 * path a call takes. The visitor extension is built separately from the sends: a caller that wants
 * it on a message asks currentVisitorExtension for it and passes the result as ext.
 */
#include "chat/ChatSendHelper.h"

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "chat/ConvertToCommonEmoticonsHelper.h"
#include "platform/graphics/UIImage.h"
#include "platform/services/InstantMessagingClient.h"

using MessagePtr = ChatSendHelper::MessagePtr;

namespace {

// The int result matters as much as its value: it makes the forwarding calls below pick the int
// overloads. Passing the bool straight on would select the same twin again and recurse without
// end.
int messageTypeOfGroupFlag(bool isChatGroup) {
  return isChatGroup ? im::kChatTypeGroup : im::kChatTypeChat;
}

}  // namespace

MessagePtr ChatSendHelper::sendTextMessageWithString(const std::string& text,
                                                     const std::string& username, int messageType,
                                                     bool requireEncryption, const Ext& ext) {
  // Faces are replaced before the body is made, so the message carries only codes for them:
  // U+1F60A goes out as "[):]". Text without a known face passes unchanged.
  const auto coded = ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(text);
  return sendMessage(username, im::IMMessageBody::text(coded), messageType, requireEncryption, ext);
}

MessagePtr ChatSendHelper::sendImageMessageWithImage(std::shared_ptr<const UIImage> image,
                                                     const std::string& username, int messageType,
                                                     bool requireEncryption, const Ext& ext) {
  const ChatImageOptions options;
  // The body takes over this function's reference to the picture, so image is empty after this
  // call and must not be used below it.
  auto body = im::IMMessageBody::image(std::move(image), kImageDisplayName,
                                       options.compressionQuality, nullptr);
  return sendMessage(username, body, messageType, requireEncryption, ext);
}

MessagePtr ChatSendHelper::sendVoice(const im::IMChatVoice& voice, const std::string& username,
                                     int messageType, bool requireEncryption, const Ext& ext) {
  return sendMessage(username, im::IMMessageBody::voice(voice), messageType, requireEncryption,
                     ext);
}

MessagePtr ChatSendHelper::sendVideo(const im::IMChatVideo& video, const std::string& username,
                                     int messageType, bool requireEncryption, const Ext& ext) {
  return sendMessage(username, im::IMMessageBody::video(video), messageType, requireEncryption,
                     ext);
}

MessagePtr ChatSendHelper::sendLocationLatitude(double latitude, double longitude,
                                                const std::string& address,
                                                const std::string& username, int messageType,
                                                bool requireEncryption, const Ext& ext) {
  // Both coordinates are plain doubles, so swapping them would still compile; latitude comes first
  // throughout.
  return sendMessage(username, im::IMMessageBody::location(latitude, longitude, address),
                     messageType, requireEncryption, ext);
}

// Every int overload ends here, so a setting meant for all kinds of message belongs in this
// method. The message gets exactly one body.
MessagePtr ChatSendHelper::sendMessage(const std::string& username,
                                       const std::shared_ptr<im::IMMessageBody>& body,
                                       int messageType, bool requireEncryption, const Ext& ext) {
  auto message = im::IMMessage::make(username, {body});
  message->setIsEncrypted(requireEncryption);
  message->setChatType(messageType);
  message->setExt(ext);
  // The flags, chat type and extension are set before this call because the send is asynchronous
  // and may read the message at once. Callers get the message the client answers with, not the
  // local one.
  return InstantMessagingClient::shared()->asyncSendMessage(message);
}

MessagePtr ChatSendHelper::sendTextMessageWithString(const std::string& text,
                                                     const std::string& username, bool isChatGroup,
                                                     bool requireEncryption, const Ext& ext) {
  return sendTextMessageWithString(text, username, messageTypeOfGroupFlag(isChatGroup),
                                   requireEncryption, ext);
}

MessagePtr ChatSendHelper::sendImageMessageWithImage(std::shared_ptr<const UIImage> image,
                                                     const std::string& username, bool isChatGroup,
                                                     bool requireEncryption, const Ext& ext) {
  return sendImageMessageWithImage(std::move(image), username, messageTypeOfGroupFlag(isChatGroup),
                                   requireEncryption, ext);
}

MessagePtr ChatSendHelper::sendVoice(const im::IMChatVoice& voice, const std::string& username,
                                     bool isChatGroup, bool requireEncryption, const Ext& ext) {
  return sendVoice(voice, username, messageTypeOfGroupFlag(isChatGroup), requireEncryption, ext);
}

MessagePtr ChatSendHelper::sendVideo(const im::IMChatVideo& video, const std::string& username,
                                     bool isChatGroup, bool requireEncryption, const Ext& ext) {
  return sendVideo(video, username, messageTypeOfGroupFlag(isChatGroup), requireEncryption, ext);
}

MessagePtr ChatSendHelper::sendLocationLatitude(double latitude, double longitude,
                                                const std::string& address,
                                                const std::string& username, bool isChatGroup,
                                                bool requireEncryption, const Ext& ext) {
  return sendLocationLatitude(latitude, longitude, address, username,
                              messageTypeOfGroupFlag(isChatGroup), requireEncryption, ext);
}

// Collects the user's filled-in texts under the keys of the visitor object and wraps that object
// in two outer levels. A null user skips the collecting but still gives the full nesting.
nlohmann::json ChatSendHelper::visitorExtension(const UserModel* user) {
  // Made an object explicitly, since a default JSON value is null and would stay null when no
  // field is filled.
  auto visitor = nlohmann::json::object();
  if (user) {
    // The table holds addresses of the user's own texts, so the accessors must return references
    // and the user must outlive the loop. Note that "companyName" is filled from schoolName.
    const std::pair<const char*, const UserModel::Text*> fields[] = {
        {"trueName", &user->realName()},
        {"companyName", &user->schoolName()},
        {"qq", &user->qq()},
        {"userNickname", &user->nickName()},
        {"phone", &user->phoneNumber()},
        {"weixin", &user->weixin()},
    };
    for (const auto& [key, value] : fields) {
      // The first dereference reaches the text, which may be unset, and the second its string. A
      // user with phone "123" and an empty qq gives {"phone": "123"}, with no "qq" key at all.
      if (*value && !(*value)->empty()) visitor[key] = **value;
    }
  }
  // Each doubled brace makes an object with one key; with a single pair, the key and value would
  // become a two-element array.
  return {{"weichat", {{"visitor", visitor}}}};
}

ChatSendHelper::Ext ChatSendHelper::currentVisitorExtension() {
  // The local pointer keeps the user alive while visitorExtension reads it raw. The result is a
  // snapshot, so later profile changes need a new call.
  auto user = UserManager::sharedUserManager()->currentLoginUser();
  return std::make_shared<const nlohmann::json>(visitorExtension(user.get()));
}
