/*
 * Runs a text through one shared table of face and code pairs, replacing in either direction. The
 * table is filled from EmojiEmoticons::kFaces on first use, so a face added there is converted
 * both ways without a change here.
 */
#include "chat/ConvertToCommonEmoticonsHelper.h"

#include <array>
#include <utility>

#include <nlohmann/json.hpp>

#include "chat/EmojiEmoticons.h"
#include "platform/foundation/Text.h"

namespace {

using Pairs = std::array<std::pair<std::string, std::string>, EmojiEmoticons::kFaces.size()>;

// Face as UTF-8, code: built once, never changed, so any thread may read it.
const Pairs& pairs() {
  // Initialisation of a local static is thread-safe, so simultaneous first calls still build one
  // table.
  static const Pairs table = [] {
    Pairs out;
    for (std::size_t i = 0; i < EmojiEmoticons::kFaces.size(); ++i) {
      out[i] = {Emoji::emojiWithCode(EmojiEmoticons::kFaces[i].codePoint),
                std::string(EmojiEmoticons::kFaces[i].code)};
    }
    return out;
  }();
  return table;
}

}  // namespace

std::string ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(std::string_view text) {
  std::string out(text);
  for (const auto& [face, code] : pairs()) out = platform::text::replaceAll(out, face, code);
  return out;
}

std::string ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(std::string_view text) {
  std::string out(text);
  for (const auto& [face, code] : pairs()) out = platform::text::replaceAll(out, code, face);
  return out;
}

std::string ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(const nlohmann::json& value) {
  // This check must come first: get_ref throws when the value is not a string.
  if (!value.is_string()) return {};
  return convertToSystemEmoticons(value.get_ref<const std::string&>());
}
