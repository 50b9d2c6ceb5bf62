// MessageModel: the view model of one chat row, made from one client message
// by MessageModelManager::modelWithMessage(). A plain record: the cells
// draw from it and the read manager keeps the voice play state in it. The
// message id and the delivery state are read from the message each time.
//
// Ownership: shared; the chat screen's rows hold it. Thread: made on the
// chat screen's queue or the main thread, then used on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSURL.h"
#include "platform/graphics/Geometry.h"
#include "platform/services/IMMessage.h"

class UIImage;

// Where the agent the student chose on the hub is kept (the defaults key),
// and where a message the service sent keeps the agent it was sent as (a
// key of its extension): both hold the agent's chat picture.
inline constexpr const char* kAgentFaceKey = "chatKefuImg";

class MessageModel {
 public:
  std::int64_t type = 0;  // body kind: 1 text, 2 image, 3 video, 4 location, 5 voice
  bool isSender = false;
  bool isRead = false;
  std::int64_t messageType = 0;  // 0 single chat, 1 group, 2 chat room
  std::optional<NSURL> headImageURL;
  // A received message's face as it was sent (its extension's
  // kAgentFaceKey); empty: the agent chosen now stands in, as for a
  // message stored before messages carried it.
  std::string headImageName;
  std::string nickName;
  std::string username;
  std::string content;
  CGSize size{};
  CGSize thumbnailSize{};
  std::optional<NSURL> imageRemoteURL;
  std::optional<NSURL> thumbnailRemoteURL;
  std::shared_ptr<UIImage> image;
  std::shared_ptr<UIImage> thumbnailImage;
  std::string localPath;
  std::string remotePath;
  std::int64_t time = 0;  // voice duration in seconds
  std::shared_ptr<im::IMMessageBody> chatVoice;
  bool isPlaying = false;
  bool isPlayed = false;
  std::string address;
  double latitude = 0;
  double longitude = 0;
  std::shared_ptr<im::IMMessageBody> messageBody;
  std::shared_ptr<im::IMMessage> message;
  // The row's height, measured where the model was made (none: not yet),
  // so the list's main thread reads it instead of measuring text.
  std::optional<CGFloat> rowHeight;

  // Empty when there is no message.
  std::string messageId() const { return message ? message->messageId() : std::string(); }
  int status() const { return message ? message->deliveryState() : im::kDeliveryPending; }
};
