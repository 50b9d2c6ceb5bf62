// ChatSendHelper: turns what the user sends (a text, a picture, a voice
// recording, a video, a location) into one client message and hands it to
// the instant-messaging client's asynchronous send, answering the message
// the send returned. It checks nothing: an empty text or a missing picture
// goes to the client, which reports a failed delivery on the message.
//
// Also the one builder of the visitor extension that text, picture and
// voice messages carry: {"weichat": {"visitor": {…}}} with the logged-in
// user's non-empty "trueName", "companyName", "qq", "userNickname", "phone"
// and "weixin", in that order; without a user the visitor is empty. Video
// and location messages go without extension; nothing is encrypted.
//
// Each builder has a twin taking a group flag in place of the chat type
// (false: a single chat, true: a group) that forwards to it; nothing in the
// app calls the twins.
//
// Free functions. Thread: main.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/services/IMMessage.h"

class UIImage;
class UserModel;

// The picture options handed to the client with every picture.
struct ChatImageOptions {
  double compressionQuality = 0.6;
};

class ChatSendHelper {
 public:
  using Ext = std::shared_ptr<const nlohmann::json>;
  using MessagePtr = std::shared_ptr<im::IMMessage>;

  static constexpr const char* kImageDisplayName = "image";

  // Faces become their codes.
  static MessagePtr sendTextMessageWithString(const std::string& text, const std::string& username,
                                              int messageType, bool requireEncryption,
                                              const Ext& ext);
  // Display name "image", quality 0.6, no thumbnail of its own.
  static MessagePtr sendImageMessageWithImage(std::shared_ptr<const UIImage> image,
                                              const std::string& username, int messageType,
                                              bool requireEncryption, const Ext& ext);
  static MessagePtr sendVoice(const im::IMChatVoice& voice, const std::string& username,
                              int messageType, bool requireEncryption, const Ext& ext);
  static MessagePtr sendVideo(const im::IMChatVideo& video, const std::string& username,
                              int messageType, bool requireEncryption, const Ext& ext);
  static MessagePtr sendLocationLatitude(double latitude, double longitude,
                                         const std::string& address, const std::string& username,
                                         int messageType, bool requireEncryption, const Ext& ext);
  // The twins: isChatGroup in place of messageType.
  static MessagePtr sendTextMessageWithString(const std::string& text, const std::string& username,
                                              bool isChatGroup, bool requireEncryption,
                                              const Ext& ext);
  static MessagePtr sendImageMessageWithImage(std::shared_ptr<const UIImage> image,
                                              const std::string& username, bool isChatGroup,
                                              bool requireEncryption, const Ext& ext);
  static MessagePtr sendVoice(const im::IMChatVoice& voice, const std::string& username,
                              bool isChatGroup, bool requireEncryption, const Ext& ext);
  static MessagePtr sendVideo(const im::IMChatVideo& video, const std::string& username,
                              bool isChatGroup, bool requireEncryption, const Ext& ext);
  static MessagePtr sendLocationLatitude(double latitude, double longitude,
                                         const std::string& address, const std::string& username,
                                         bool isChatGroup, bool requireEncryption, const Ext& ext);
  // The common last step.
  static MessagePtr sendMessage(const std::string& username,
                                const std::shared_ptr<im::IMMessageBody>& body, int messageType,
                                bool requireEncryption, const Ext& ext);

  // The visitor extension of `user` (none: an empty visitor).
  static nlohmann::json visitorExtension(const UserModel* user);
  // The same for the current login user of the user manager.
  static Ext currentVisitorExtension();
};
