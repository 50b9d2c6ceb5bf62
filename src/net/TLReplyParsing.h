// The reply road of the request layer without any I/O: reading reply bytes
// as JSON, deciding whether a reply may go into the reply cache, and the one
// JSON writer whose text keys duplicate calls and cached replies.
//
// Free functions, no state. Thread: any.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/NSError.h"

inline constexpr const char* kParserJsonErrorDomain = "paserJsonError";
inline constexpr long kParserJsonErrorUnreadable = 1;
inline constexpr long kParserJsonErrorEmpty = 2;
inline constexpr const char* kParserJsonUnreadableText = "无法解析JSON数据";
inline constexpr const char* kParserJsonEmptyText = "服务器返回空数据";
// A JSON reader failure keeps the reader's own domain and code.
inline constexpr const char* kJSONReaderErrorDomain = "NSCocoaErrorDomain";
inline constexpr long kJSONReaderErrorCode = 3840;

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// values past U+10FFFF).
bool isValidUTF8(std::string_view bytes);

// Reads reply bytes: sets `object` to what was read (null for nothing) and
// answers the error, if any. "{}" and "[]" give the empty value together with
// the code-2 error; text that does not start with "{" or "[" (leading white
// space, empty text, bytes that are not UTF-8) gives the code-1 error.
std::optional<NSError> parseJSONReply(std::string_view bytes, nlohmann::json& object);

// What parseJSONReply() gives, except for the list under `listKey` at the top
// of a reply object: each of its elements goes to `element` as it is read
// and is let go of at once, so a long list is never held whole; `object`
// leaves the key out. When the reading has to start over (a reply the one-
// pass reader leaves to the library's), `startOver` runs first and the
// elements come again. `listRead` tells whether there was such a list (as
// a list); after an error, whatever the elements made is nobody's.
std::optional<NSError> parseJSONReplyReadingList(
    std::string_view bytes, nlohmann::json& object, std::string_view listKey,
    const std::function<void(const nlohmann::json& element)>& element,
    const std::function<void()>& startOver, bool& listRead);

// Only a good reply is worth serving again: a dictionary whose "code" is
// the text "0".
bool isStorableReply(const nlohmann::json& reply);

// Empties a read reply in place, its innermost values first (the library's
// own destructor first moves every value onto a list of its own), so a
// reply is let go of in about half the time. Below kReleasedDepth levels the
// library's destructor takes over.
inline constexpr int kReleasedDepth = 128;
void releaseReply(nlohmann::json& reply);

// Compact UTF-8 JSON text, without \u escapes; invalid UTF-8 in texts is
// replaced, never thrown on. Equal values give equal text.
std::string compactJSONText(const nlohmann::json& value);
