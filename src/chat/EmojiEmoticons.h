// EmojiEmoticons: the chat's 35 faces with their bracket codes, in the face
// keyboard's order: the one definition that the conversions and the face
// keyboard read. Emoji: a code point as UTF-8 text, and the face list.
//
// EmojiEmoticons also names every character of the Unicode emoticons
// block (U+1F600 to U+1F640 and U+1F645 to U+1F64F) by its Unicode name in
// lower camel case: one row per character in TALVENOR_EMOTICONS_BLOCK, from
// which the named class methods (grinningFace() …) and the look-up by name
// are made. Nothing in the app calls them.
//
// Immutable tables and free functions. Thread: any.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The emoticons block: X(name, code point) for each of its 76 characters.
#define TALVENOR_EMOTICONS_BLOCK(X)                        \
  X(grinningFace, 0x1F600)                                 \
  X(grinningFaceWithSmilingEyes, 0x1F601)                  \
  X(faceWithTearsOfJoy, 0x1F602)                           \
  X(smilingFaceWithOpenMouth, 0x1F603)                     \
  X(smilingFaceWithOpenMouthAndSmilingEyes, 0x1F604)       \
  X(smilingFaceWithOpenMouthAndColdSweat, 0x1F605)         \
  X(smilingFaceWithOpenMouthAndTightlyClosedEyes, 0x1F606) \
  X(smilingFaceWithHalo, 0x1F607)                          \
  X(smilingFaceWithHorns, 0x1F608)                         \
  X(winkingFace, 0x1F609)                                  \
  X(smilingFaceWithSmilingEyes, 0x1F60A)                   \
  X(faceSavouringDeliciousFood, 0x1F60B)                   \
  X(relievedFace, 0x1F60C)                                 \
  X(smilingFaceWithHeartShapedEyes, 0x1F60D)               \
  X(smilingFaceWithSunglasses, 0x1F60E)                    \
  X(smirkingFace, 0x1F60F)                                 \
  X(neutralFace, 0x1F610)                                  \
  X(expressionlessFace, 0x1F611)                           \
  X(unamusedFace, 0x1F612)                                 \
  X(faceWithColdSweat, 0x1F613)                            \
  X(pensiveFace, 0x1F614)                                  \
  X(confusedFace, 0x1F615)                                 \
  X(confoundedFace, 0x1F616)                               \
  X(kissingFace, 0x1F617)                                  \
  X(faceThrowingAKiss, 0x1F618)                            \
  X(kissingFaceWithSmilingEyes, 0x1F619)                   \
  X(kissingFaceWithClosedEyes, 0x1F61A)                    \
  X(faceWithStuckOutTongue, 0x1F61B)                       \
  X(faceWithStuckOutTongueAndWinkingEye, 0x1F61C)          \
  X(faceWithStuckOutTongueAndTightlyClosedEyes, 0x1F61D)   \
  X(disappointedFace, 0x1F61E)                             \
  X(worriedFace, 0x1F61F)                                  \
  X(angryFace, 0x1F620)                                    \
  X(poutingFace, 0x1F621)                                  \
  X(cryingFace, 0x1F622)                                   \
  X(perseveringFace, 0x1F623)                              \
  X(faceWithLookOfTriumph, 0x1F624)                        \
  X(disappointedButRelievedFace, 0x1F625)                  \
  X(frowningFaceWithOpenMouth, 0x1F626)                    \
  X(anguishedFace, 0x1F627)                                \
  X(fearfulFace, 0x1F628)                                  \
  X(wearyFace, 0x1F629)                                    \
  X(sleepyFace, 0x1F62A)                                   \
  X(tiredFace, 0x1F62B)                                    \
  X(grimacingFace, 0x1F62C)                                \
  X(loudlyCryingFace, 0x1F62D)                             \
  X(faceWithOpenMouth, 0x1F62E)                            \
  X(hushedFace, 0x1F62F)                                   \
  X(faceWithOpenMouthAndColdSweat, 0x1F630)                \
  X(faceScreamingInFear, 0x1F631)                          \
  X(astonishedFace, 0x1F632)                               \
  X(flushedFace, 0x1F633)                                  \
  X(sleepingFace, 0x1F634)                                 \
  X(dizzyFace, 0x1F635)                                    \
  X(faceWithoutMouth, 0x1F636)                             \
  X(faceWithMedicalMask, 0x1F637)                          \
  X(grinningCatFaceWithSmilingEyes, 0x1F638)               \
  X(catFaceWithTearsOfJoy, 0x1F639)                        \
  X(smilingCatFaceWithOpenMouth, 0x1F63A)                  \
  X(smilingCatFaceWithHeartShapedEyes, 0x1F63B)            \
  X(catFaceWithWrySmile, 0x1F63C)                          \
  X(kissingCatFaceWithClosedEyes, 0x1F63D)                 \
  X(poutingCatFace, 0x1F63E)                               \
  X(cryingCatFace, 0x1F63F)                                \
  X(wearyCatFace, 0x1F640)                                 \
  X(faceWithNoGoodGesture, 0x1F645)                        \
  X(faceWithOkGesture, 0x1F646)                            \
  X(personBowingDeeply, 0x1F647)                           \
  X(seeNoEvilMonkey, 0x1F648)                              \
  X(hearNoEvilMonkey, 0x1F649)                             \
  X(speakNoEvilMonkey, 0x1F64A)                            \
  X(happyPersonRaisingOneHand, 0x1F64B)                    \
  X(personRaisingBothHandsInCelebration, 0x1F64C)          \
  X(personFrowning, 0x1F64D)                               \
  X(personWithPoutingFace, 0x1F64E)                        \
  X(personWithFoldedHands, 0x1F64F)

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

  struct NamedCharacter {
    std::string_view name;
    char32_t codePoint;
  };
#define TALVENOR_EMOTICON_ROW(name, codePoint) NamedCharacter{#name, codePoint},
  static constexpr std::array kEmoticonsBlock = {TALVENOR_EMOTICONS_BLOCK(TALVENOR_EMOTICON_ROW)};
#undef TALVENOR_EMOTICON_ROW

  // A new list of the 35 faces as texts, in keyboard order.
  static std::vector<std::string> allEmoticons();

  // The character of the emoticons block with that name, as text; empty
  // when the block has no such name.
  static std::string emoticonNamed(std::string_view name);

  // One class method per character of the block, each giving that character.
#define TALVENOR_EMOTICON_METHOD(name, codePoint) static std::string name();
  TALVENOR_EMOTICONS_BLOCK(TALVENOR_EMOTICON_METHOD)
#undef TALVENOR_EMOTICON_METHOD
};

class Emoji {
 public:
  // The code point as UTF-8 (one to four bytes); an invalid code point
  // (a surrogate, above U+10FFFF) gives U+FFFD.
  static std::string emojiWithCode(char32_t codePoint);
  static std::vector<std::string> allEmoji() { return EmojiEmoticons::allEmoticons(); }
};
