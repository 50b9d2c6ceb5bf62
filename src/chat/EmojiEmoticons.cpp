/*
 * Gives faces as UTF-8 text, looked up by list, by name or by generated method; all of them go
 * through Emoji::emojiWithCode.
 */
#include "chat/EmojiEmoticons.h"

std::vector<std::string> EmojiEmoticons::allEmoticons() {
  std::vector<std::string> faces;
  faces.reserve(kFaces.size());
  for (const auto& face : kFaces) faces.push_back(Emoji::emojiWithCode(face.codePoint));
  return faces;
}

std::string EmojiEmoticons::emoticonNamed(std::string_view name) {
  for (const auto& character : kEmoticonsBlock) {
    if (character.name == name) return Emoji::emojiWithCode(character.codePoint);
  }
  return {};
}

// Expands to one definition per row of the block, matching the declarations the header makes from
// the same rows.
#define TALVENOR_EMOTICON_METHOD(name, codePoint) \
  std::string EmojiEmoticons::name() {            \
    return Emoji::emojiWithCode(codePoint);       \
  }
TALVENOR_EMOTICONS_BLOCK(TALVENOR_EMOTICON_METHOD)
#undef TALVENOR_EMOTICON_METHOD

std::string Emoji::emojiWithCode(char32_t c) {
  // Surrogates and values past the Unicode range have no valid UTF-8 form, so they are replaced
  // before the length is chosen.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  std::string out;
  auto byte = [&out](char32_t b) { out += static_cast<char>(static_cast<unsigned char>(b)); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | (c >> 6));
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | (c >> 12));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    // U+1F60A becomes F0 9F 98 8A.
    byte(0xF0 | (c >> 18));
    byte(0x80 | ((c >> 12) & 0x3F));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
  return out;
}
