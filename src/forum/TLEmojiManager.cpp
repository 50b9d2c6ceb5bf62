/*
 * Replaces emoji keys in forum text with their bracketed names and finds the picture for a name.
 * Three tables work together: the array says which keys may be shown, one map gives a key's text
 * and the other its picture. getTransferKeyRange() cuts text into plain runs and key candidates
 * without consulting the array; getTransferTextWithKey() then decides segment by segment what to
 * replace.
 */
#include "forum/TLEmojiManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "net/TLUtil.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Text.h"

namespace {

using nlohmann::json;

json bundledTable(const char* name, bool array) {
  const auto path = TLUtil.bundleResourcePath(name, "plist");
  auto read = path ? platform::propertyListFromFile(*path) : std::nullopt;
  // The top-level type is checked as well, so a dictionary where an array is wanted becomes an
  // empty array instead of reaching the constructor.
  if (read && (array ? read->is_array() : read->is_object())) return std::move(*read);
  return array ? json::array() : json::object();
}

}  // namespace

const TLEmojiManager& TLEmojiManager::shareEmojiMangager() {
  static const TLEmojiManager shared(bundledTable(kKeyArrayResource, true),
                                     bundledTable(kKeyStringResource, false),
                                     bundledTable(kKeyImageResource, false));
  return shared;
}

namespace {

std::map<std::string, std::string> textsOf(const json& table) {
  std::map<std::string, std::string> texts;
  if (!table.is_object()) return texts;
  for (const auto& [key, value] : table.items()) {
    if (platform::json::isString(value)) texts.emplace(key, platform::json::stringValue(value));
  }
  return texts;
}

}  // namespace

TLEmojiManager::TLEmojiManager(const json& keyArray, const json& keyStringDic,
                               const json& keyImageDic)
    : emojiKeyStringDic_(textsOf(keyStringDic)), emojiKeyImageDic_(textsOf(keyImageDic)) {
  if (!keyArray.is_array()) return;
  for (const auto& key : keyArray) {
    if (platform::json::isString(key)) emojiKeyArray_.push_back(platform::json::stringValue(key));
  }
}

void TLEmojiManager::getTransferKeyRange(std::vector<std::string>& segments,
                                         std::string_view text) const {
  using platform::text::utf16Length;
  using platform::text::utf16Prefix;
  // Each pass emits the plain run before the next prefix, then one candidate, and goes on behind
  // it. With "ab#E-12c" the segments are "ab" and "#E-12c" if the string table has that six-unit
  // key, otherwise "ab", "#E-12" and "c".
  while (true) {
    const auto at = text.find(kKeyPrefix);
    if (at == std::string_view::npos) {
      if (!text.empty()) segments.emplace_back(text);
      return;
    }
    const auto before = text.substr(0, at);
    const auto rest = text.substr(at);
    if (!before.empty()) segments.emplace_back(before);
    const auto restLength = utf16Length(rest);
    // Too short for a key: "#E-1" has four units, so the tail goes out as it is and the scan ends.
    if (restLength < 5) {
      segments.emplace_back(rest);
      return;
    }
    std::string key = utf16Prefix(rest, 5);
    if (restLength > 5) {
      // The six-unit key is tried against the table and wins over the five-unit one; otherwise its
      // last character would be left over as plain text.
      auto longer = utf16Prefix(rest, 6);
      if (emojiKeyStringDic_.contains(longer)) key = std::move(longer);
    }
    // A cut that would split a pair keeps the whole character for the
    // next segment; nothing is lost either way.
    const auto taken = std::max<std::size_t>(key.size(), 1);
    segments.push_back(std::move(key));
    text = rest.substr(std::min(taken, rest.size()));
  }
}

bool TLEmojiManager::isShownKey(const std::string& segment) const {
  return std::find(emojiKeyArray_.begin(), emojiKeyArray_.end(), segment) != emojiKeyArray_.end();
}

std::string TLEmojiManager::getTransferTextWithKey(std::string_view text) const {
  std::vector<std::string> segments;
  getTransferKeyRange(segments, text);
  std::string result;
  for (const auto& segment : segments) {
    const auto found = emojiKeyStringDic_.find(segment);
    // A key needs both a text and a place in the array. Any other segment is copied unchanged, and
    // as the segments together cover the whole input, text without known keys comes back as it
    // was.
    if (found != emojiKeyStringDic_.end() && isShownKey(segment)) {
      result += found->second;
    } else {
      result += segment;
    }
  }
  return result;
}

std::optional<std::string> TLEmojiManager::getImageNameByText(std::string_view name) const {
  if (name.empty()) return std::string();
  // The map's keys iterate in sorted order: the documented tie-break.
  for (const auto& [key, emoji] : emojiKeyStringDic_) {
    // A substring match, so "cat" is found in "[cat]" and in "[cats]" alike.
    if (emoji.find(name) == std::string::npos) continue;
    const auto picture = emojiKeyImageDic_.find(key);
    // The search stops at the first matching text even when its key has no picture; later matches
    // are not tried.
    if (picture == emojiKeyImageDic_.end()) return std::nullopt;
    return picture->second;
  }
  return std::string();
}
