// EmojiEmoticons: the chat's 35 faces with their bracket codes, in the face
// keyboard's order: the one definition that the conversions and the face
// keyboard read. Emoji: a code point as UTF-8 text, and the face list.
//
// The one-per-character methods of the emoticons block are called by
// nothing in the app and are left out.
//
// Immutable tables and free functions. Thread: any.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct FaceCode {
  char32_t codePoint;
  std::string_view code;
};

class EmojiEmoticons {
 public:
  static constexpr std::array<FaceCode, 35> kFaces = {{
      {0x1F60A, "[):]"},  {0x1F603, "[:D]"},  {0x1F609, "[;)]"},  {0x1F62E, "[:-o]"},
      {0x1F60B, "[:p]"},  {0x1F60E, "[(H)]"}, {0x1F621, "[:@]"},  {0x1F616, "[:s]"},
      {0x1F633, "[:$]"},  {0x1F61E, "[:(]"},  {0x1F62D, "[:'(]"}, {0x1F610, "[:|]"},
      {0x1F607, "[(a)]"}, {0x1F62C, "[8o|]"}, {0x1F606, "[8-|]"}, {0x1F631, "[+o(]"},
      {0x1F385, "[<o)]"}, {0x1F634, "[|-)]"}, {0x1F615, "[*-)]"}, {0x1F637, "[:-#]"},
      {0x1F62F, "[:-*]"}, {0x1F60F, "[^o)]"}, {0x1F611, "[8-)]"}, {0x1F496, "[(|)]"},
      {0x1F494, "[(u)]"}, {0x1F319, "[(S)]"}, {0x1F31F, "[(*)]"}, {0x1F31E, "[(#)]"},
      {0x1F308, "[(R)]"}, {0x1F60D, "[({)]"}, {0x1F61A, "[(})]"}, {0x1F48B, "[(k)]"},
      {0x1F339, "[(F)]"}, {0x1F342, "[(W)]"}, {0x1F44D, "[(D)]"},
  }};

  // A new list of the 35 faces as texts, in keyboard order.
  static std::vector<std::string> allEmoticons();
};

class Emoji {
 public:
  // The code point as UTF-8 (one to four bytes); an invalid code point
  // (a surrogate, above U+10FFFF) gives U+FFFD.
  static std::string emojiWithCode(char32_t codePoint);
  static std::vector<std::string> allEmoji() { return EmojiEmoticons::allEmoticons(); }
};
