// ConvertToCommonEmoticonsHelper: the two conversions between the chat's
// faces and their bracket codes (EmojiEmoticons::kFaces). Texts travel with
// codes; the message model turns codes back into faces for display.
//
// One pass over the 35 pairs is complete and its order does not matter: a
// face is one code point (whole UTF-8 sequences are replaced, so a longer
// character is never cut), a code is a bracketed ASCII run without inner
// brackets, and no replacement can make another face or code. Codes compare
// exactly, letter case included.
//
// Free functions over an immutable table. Thread: any (rows are modelled off
// the main thread).
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

class ConvertToCommonEmoticonsHelper {
 public:
  // Faces to codes.
  static std::string convertToCommonEmoticons(std::string_view text);
  // Codes to faces; "" for an empty text.
  static std::string convertToSystemEmoticons(std::string_view text);
  static std::string convertToSystemEmoticons(const std::string& text) {
    return convertToSystemEmoticons(std::string_view(text));
  }
  static std::string convertToSystemEmoticons(const char* text) {
    return convertToSystemEmoticons(std::string_view(text ? text : ""));
  }
  // The same for a loosely typed value: "" unless it is a non-empty text.
  static std::string convertToSystemEmoticons(const nlohmann::json& value);
};
