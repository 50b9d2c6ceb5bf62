// ChatTexts: the keys of every text the chat screens show, each written
// once, and their lookup in the application's text table
// (resources/Localizable.json; a key without a text reads as the key).
// "Domain" keys become the domain of the voice machinery's errors; format
// keys take their arguments in the order given, through the type-safe
// platform::text::format.
//
// Free functions and constants. Thread: any.
#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/NSBundleStrings.h"
#include "platform/foundation/Text.h"

namespace chat::text {

// Tool bar and record box.
inline constexpr std::string_view kInputPlaceHolder = "message.toolBar.inputPlaceHolder";
inline constexpr std::string_view kRecordTouch = "message.toolBar.record.touch";
inline constexpr std::string_view kRecordSend = "message.toolBar.record.send";
inline constexpr std::string_view kRecordUpCancel = "message.toolBar.record.upCancel";
inline constexpr std::string_view kRecordLoosenCancel = "message.toolBar.record.loosenCancel";
inline constexpr std::string_view kSend = "send";
// Rows and hints of the chat screen.
inline constexpr std::string_view kHasRead = "hasRead";
inline constexpr std::string_view kReceiveCmd = "receiveCmd";
inline constexpr std::string_view kForbiddenWords = "message.forbiddenWords";
inline constexpr std::string_view kThumbImageFail = "message.thumImageFail";
inline constexpr std::string_view kNoMessage = "message.noMessage";
inline constexpr std::string_view kDownloadingAudio = "message.downloadingAudio";
inline constexpr std::string_view kDownloadingImage = "message.downloadingImage";
inline constexpr std::string_view kImageFail = "message.imageFail";
inline constexpr std::string_view kDownloadingVideo = "message.downloadingVideo";
inline constexpr std::string_view kVideoFail = "message.videoFail";
// Log only.
inline constexpr std::string_view kStartRecordFail = "message.startRecordFail";
inline constexpr std::string_view kTimeShort = "media.timeShort";
// Long-press menu and the delete-all confirmation.
inline constexpr std::string_view kCopy = "copy";
inline constexpr std::string_view kDelete = "delete";
inline constexpr std::string_view kDeleteAll = "deleteAll";
inline constexpr std::string_view kPrompt = "prompt";
inline constexpr std::string_view kSureToDelete = "sureToDelete";
inline constexpr std::string_view kCancel = "cancel";
inline constexpr std::string_view kOk = "ok";
// Location view.
inline constexpr std::string_view kLocationMessageType = "location.messageType";
inline constexpr std::string_view kLocationOngoing = "location.ongoning";
// Chat rooms: kChatroomJoinFailed and kChatroomRemove take the room;
// kChatroomJoin and kChatroomLeave the member, then the room.
inline constexpr std::string_view kChatroomJoining = "chatroom.joining";
inline constexpr std::string_view kChatroomJoinFailed = "chatroom.joinFailed";
inline constexpr std::string_view kChatroomJoin = "chatroom.join";
inline constexpr std::string_view kChatroomLeave = "chatroom.leave";
inline constexpr std::string_view kChatroomRemove = "chatroom.remove";
// Error domains of the voice machinery.
inline constexpr std::string_view kErrorRecordTooShort = "error.recordTooShort";
inline constexpr std::string_view kErrorInitRecorderFail = "error.initRecorderFail";
inline constexpr std::string_view kErrorRecordStoping = "error.recordStoping";
inline constexpr std::string_view kErrorRecordNotBegin = "error.recordNotBegin";
inline constexpr std::string_view kErrorNotFound = "error.notFound";
inline constexpr std::string_view kErrorInitPlayerFail = "error.initPlayerFail";
inline constexpr std::string_view kErrorPalyFail = "error.palyFail";
// Auxiliary list views.
inline constexpr std::string_view kSearchResults = "searchResults";
inline constexpr std::string_view kChoose = "choose";
inline constexpr std::string_view kDown = "down";
inline constexpr std::string_view kLoadData = "loadData";

inline std::string localized(std::string_view key) {
  return platform::localizedString(key);
}

// The text of a format key with `args` filled in the order given.
template <class... Args>
std::string localizedFormat(std::string_view key, const Args&... args) {
  return platform::text::format(platform::localizedString(key), args...);
}

}  // namespace chat::text
