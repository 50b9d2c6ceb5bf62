// IMMessage and IMMessageBody: one message of the instant-messaging stand-in
// and its bodies, with the values the chat tests (chat types, body kinds,
// delivery and download states, error codes).
//
// A message is shared: the client hands the same object to the sender, the
// callbacks and history loads while it lives, so its delivery state and
// extension are read from it each time. Its changeable fields (delivery
// state, read flags, extension, a body's files and download states) are
// guarded, so the chat screen's serial queue may read and store them while
// the main loop moves them.
//
// Ownership: shared (std::shared_ptr). Thread: any.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/NSError.h"

class UIImage;

namespace im {

// Chat types (of a conversation and of a message).
inline constexpr int kChatTypeChat = 0;
inline constexpr int kChatTypeGroup = 1;
inline constexpr int kChatTypeRoom = 2;

// Delivery states of a message.
inline constexpr int kDeliveryPending = 0;
inline constexpr int kDeliveryDelivering = 1;
inline constexpr int kDeliveryDelivered = 2;
inline constexpr int kDeliveryFailed = 3;

// Download states of an attachment or a thumbnail.
inline constexpr int kDownloadDownloading = 0;
inline constexpr int kDownloadSucceeded = 1;
inline constexpr int kDownloadFailed = 2;
inline constexpr int kDownloadNotStarted = 3;

// Error codes: two the chat tests, the rest the stand-in's own.
inline constexpr const char* kErrorDomain = "InstantMessaging";
inline constexpr long kErrorForbiddenWords = 1014;
inline constexpr long kErrorAlreadyRoomMember = 1041;
inline constexpr long kErrorNetworkDown = 1100;
inline constexpr long kErrorNotLoggedIn = 1101;
inline constexpr long kErrorWrongPassword = 1102;
inline constexpr long kErrorAccountExists = 1103;
inline constexpr long kErrorBadAccountName = 1104;
inline constexpr long kErrorFetchFailed = 1105;
inline constexpr long kErrorUnsupported = 1106;
inline constexpr long kErrorStoreFailed = 1107;
inline constexpr long kErrorSendFailed = 1108;

NSError makeError(long code, std::string description);

// A recording to send as voice, made by the chat screen from its file.
struct IMChatVoice {
  std::string localPath;
  std::string displayName;  // "audio"
  double duration = 0;      // whole seconds as the chat counts them
};

// A movie to send as video.
struct IMChatVideo {
  std::string localPath;
  std::string displayName;  // "video.mp4"
  double duration = 0;
};

struct IMSize {
  double width = 0;
  double height = 0;
};

// Everything a body holds, as one copyable value.
struct IMBodyData {
  enum Kind { Text = 1, Image = 2, Video = 3, Location = 4, Voice = 5, Command = 6 };
  int kind = Text;
  std::string text;  // text; a command's action
  std::string displayName;
  std::string localPath;
  std::string remotePath;
  std::string thumbnailLocalPath;
  std::string thumbnailRemotePath;
  IMSize size;
  IMSize thumbnailSize;
  double duration = 0;
  double compressionQuality = 1;
  double latitude = 0;
  double longitude = 0;
  std::string address;
  int downloadState = kDownloadNotStarted;
  int thumbnailDownloadState = kDownloadNotStarted;

  nlohmann::json toJSON() const;
  // Unknown or mistyped fields keep their defaults.
  static IMBodyData fromJSON(const nlohmann::json& value);
};

class IMMessageBody {
 public:
  static std::shared_ptr<IMMessageBody> text(std::string text);
  // A picture to send: the client writes it as a JPEG of `quality` and
  // makes a thumbnail when none is given.
  static std::shared_ptr<IMMessageBody> image(std::shared_ptr<const UIImage> picture,
                                              std::string displayName, double quality,
                                              std::shared_ptr<const UIImage> thumbnail = nullptr);
  static std::shared_ptr<IMMessageBody> voice(const IMChatVoice& voice);
  static std::shared_ptr<IMMessageBody> video(const IMChatVideo& video);
  static std::shared_ptr<IMMessageBody> location(double latitude, double longitude,
                                                 std::string address);
  static std::shared_ptr<IMMessageBody> withData(IMBodyData data);

  explicit IMMessageBody(IMBodyData data) : data_(std::move(data)) {}

  int kind() const;
  IMBodyData data() const;
  void update(const std::function<void(IMBodyData&)>& change);
  // The picture handed to image(), until the client has written it.
  std::shared_ptr<const UIImage> pictureToSend() const;
  std::shared_ptr<const UIImage> thumbnailToSend() const;
  void dropPicturesToSend();

 private:
  mutable std::mutex mutex_;
  IMBodyData data_;
  std::shared_ptr<const UIImage> picture_;
  std::shared_ptr<const UIImage> thumbnail_;
};

class IMMessage {
 public:
  // An outgoing message to `receiver`; the client fills the sender, the id
  // and the time when it sends or inserts it.
  static std::shared_ptr<IMMessage> make(std::string receiver,
                                         std::vector<std::shared_ptr<IMMessageBody>> bodies);

  std::string messageId() const;
  // The other party of its conversation (the room or group for those).
  std::string conversationChatter() const;
  std::string from() const;
  std::string to() const;
  // The member who wrote it, in a group or a room.
  std::string groupSenderName() const;
  int chatType() const;
  void setChatType(int type);
  // Milliseconds since 1970.
  std::int64_t timestamp() const;
  int deliveryState() const;
  void setDeliveryState(int state);
  bool isReadAcked() const;
  void setIsReadAcked(bool acked);
  bool isRead() const;
  void setIsRead(bool read);
  bool isEncrypted() const;
  void setIsEncrypted(bool encrypted);
  // Fixed once made.
  const std::vector<std::shared_ptr<IMMessageBody>>& bodies() const { return bodies_; }
  // None when the message has no extension.
  std::shared_ptr<const nlohmann::json> ext() const;
  void setExt(std::shared_ptr<const nlohmann::json> ext);
  void setExt(const nlohmann::json& ext);

  // The whole message as it is stored and travels.
  nlohmann::json toJSON() const;
  static std::shared_ptr<IMMessage> fromJSON(const nlohmann::json& value);

  // Set by the client as it sends, inserts or receives.
  void setRouting(std::string id, std::string from, std::string to, std::string chatter,
                  std::int64_t timestamp);

 private:
  friend class IMMessageTestApi;

  mutable std::mutex mutex_;
  std::string id_;
  std::string from_;
  std::string to_;
  std::string chatter_;
  std::string groupSender_;
  int chatType_ = kChatTypeChat;
  std::int64_t timestamp_ = 0;
  int delivery_ = kDeliveryPending;
  bool readAcked_ = false;
  bool read_ = false;
  bool encrypted_ = false;
  std::vector<std::shared_ptr<IMMessageBody>> bodies_;
  std::shared_ptr<const nlohmann::json> ext_;
};

// The peer's word that it has read one of our messages.
struct IMReadReceipt {
  std::string messageId;
  std::string chatter;
};

struct IMRobot {
  std::string username;
  std::string nickname;
};

}  // namespace im
