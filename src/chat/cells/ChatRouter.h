// ChatRouter: how a tap on a chat row reaches the chat screen. A bubble or
// cell names the event and hands its objects (the row's model, the cell, a
// link's address) up the responder chain; the first responder on the way
// that implements ChatEventRouter takes it, and the walk stops there.
// Responders that do not implement it pass the event on unchanged, so the
// cells and the list need no code for it.
//
// Free function and an interface. Thread: main.
#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/NSNotificationCenter.h"

class UIResponder;

namespace chat {

// The events and the keys of their objects; each value is its own name.
inline constexpr std::string_view kRouterEventTextURLTapEventName =
    "kRouterEventTextURLTapEventName";
inline constexpr std::string_view kRouterEventMenuTapEventName = "kRouterEventMenuTapEventName";
inline constexpr std::string_view kRouterEventImageBubbleTapEventName =
    "kRouterEventImageBubbleTapEventName";
inline constexpr std::string_view kRouterEventChatCellVideoTapEventName =
    "kRouterEventChatCellVideoTapEventName";
inline constexpr std::string_view kRouterEventLocationBubbleTapEventName =
    "kRouterEventLocationBubbleTapEventName";
inline constexpr std::string_view kRouterEventAudioBubbleTapEventName =
    "kRouterEventAudioBubbleTapEventName";
inline constexpr std::string_view kRouterEventChatHeadImageTapEventName =
    "kRouterEventChatHeadImageTapEventName";
inline constexpr std::string_view kResendButtonTapEventName = "kResendButtonTapEventName";
inline constexpr std::string_view kRouterEventChatCellBubbleTapEventName =
    "kRouterEventChatCellBubbleTapEventName";

// "message": the MessageModel; "url": an NSURL; "text": a std::string;
// "kShouldResendCell": the VQChatViewCell.
inline constexpr std::string_view kMessageKey = "message";
inline constexpr std::string_view kURLKey = "url";
inline constexpr std::string_view kTextKey = "text";
inline constexpr std::string_view kShouldResendCellKey = "kShouldResendCell";

using RouterUserInfo = NSNotification::Objects;

// Implemented by the responder that acts on the events (the chat screen).
class ChatEventRouter {
 public:
  virtual ~ChatEventRouter() = default;
  virtual void routerEventWithName(const std::string& name, const RouterUserInfo& userInfo) = 0;
};

// Starts at `from` itself, then follows nextResponder(); nothing happens
// when no responder on the chain implements ChatEventRouter.
void routerEventWithName(UIResponder& from, std::string_view name, const RouterUserInfo& userInfo);

}  // namespace chat
