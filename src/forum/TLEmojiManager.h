// TLEmojiManager: the forum's emoji tables, read once per process from the
// bundled property lists "emojiKeyArray" (the keys shown as emoji),
// "emojiKeyStringDic" (key → "[name]") and "emojiKeyImageDic" (key →
// picture name without ".png"). It turns the server's keys ("#E-" and two
// or three characters) into bracketed emoji texts and emoji names into
// picture names. A table whose file is missing or unreadable is empty, and
// then every comment shows as plain text.
//
// Lengths and positions are counted in UTF-16 units, as the keys are.
// When several emoji texts contain a name, the keys are walked in sorted
// (byte) order and the first one wins.
//
// Ownership: the shared manager is one function-local object made on first
// use (its initialisation is the creation lock) and lives until the process
// ends; its tables never change. Tests make their own over small tables.
// Thread: any reader; made once.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class TLEmojiManager {
 public:
  static constexpr const char* kKeyArrayResource = "emojiKeyArray";
  static constexpr const char* kKeyStringResource = "emojiKeyStringDic";
  static constexpr const char* kKeyImageResource = "emojiKeyImageDic";
  static constexpr const char* kKeyPrefix = "#E-";

  static const TLEmojiManager& shareEmojiMangager();

  // Over the given tables; anything but an array (a dictionary) is empty.
  TLEmojiManager(const nlohmann::json& keyArray, const nlohmann::json& keyStringDic,
                 const nlohmann::json& keyImageDic);

  // `text` with every known key replaced by its emoji text.
  std::string getTransferTextWithKey(std::string_view text) const;
  // Appends the segments of `text`, each key candidate a segment of its own.
  void getTransferKeyRange(std::vector<std::string>& segments, std::string_view text) const;
  // The picture name of the first emoji text that contains `name`; "" when
  // none does (or `name` is empty), none when that key has no picture.
  std::optional<std::string> getImageNameByText(std::string_view name) const;

  // Only the text elements and values of the tables are kept.
  const std::vector<std::string>& emojiKeyArray() const { return emojiKeyArray_; }
  const std::map<std::string, std::string>& emojiKeyStringDic() const { return emojiKeyStringDic_; }
  const std::map<std::string, std::string>& emojiKeyImageDic() const { return emojiKeyImageDic_; }

 private:
  bool isShownKey(const std::string& segment) const;

  std::vector<std::string> emojiKeyArray_;
  std::map<std::string, std::string> emojiKeyStringDic_;
  std::map<std::string, std::string> emojiKeyImageDic_;
};
