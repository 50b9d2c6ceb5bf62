// NSData(NSDataBase64Additions): standard Base64 of bytes and back. Bytes are
// std::string. The picture upload encodes with base64Encoding(). The coding
// itself is the platform's (platform::crypto); this extension adds only its
// line breaks and its tolerance of junk.
//
// Encoding: "=" padding; with a line length above 0, a "\n" follows each
// four-character group after which the line has reached that length, so a
// line may run past it and the text may end with "\n". Decoding skips every
// character outside the alphabet and stops at the first "="; an unpadded end
// of two or three characters is decoded as if padded.
//
// Free functions, no state. Thread: any.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

std::string dataWithBase64EncodedString(std::optional<std::string_view> text);
std::string initWithBase64EncodedString(std::optional<std::string_view> text);
std::string base64Encoding(std::string_view bytes);
std::string base64EncodingWithLineLength(std::string_view bytes, std::size_t lineLength);
