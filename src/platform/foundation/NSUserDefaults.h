// NSUserDefaults: the app's small persistent key-value store.
//
// Values are JSON: text, numbers, booleans, arrays, dictionaries, and bytes
// (a JSON binary value). Types survive a restart as they were set: "12" stays
// text, 12 stays an integer, 12.5 a real, true a boolean. JSON null is not a
// storable value (as on the phone): a value holding one is refused.
//
// Every change is written through at once, atomically, to one JSON file
// (Library/Preferences/talvenor.defaults.json, owner-only), so synchronize()
// only retries a write that failed. In the file, bytes are written as
// {"$data": "<base64>"}; an app dictionary whose own keys start with "$" is
// wrapped as {"$dict": {...}}, so neither can be mistaken for the other. A
// damaged file is set aside as "<file>.damaged" and the store starts empty.
//
// Ownership: one shared instance for the process (standardUserDefaults());
// tests may make their own on a file to check what a restart reads. Thread:
// main (calls are serialised, so a worker may read).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

class NSUserDefaults {
 public:
  static NSUserDefaults& standardUserDefaults();
  // Empties the shared store and deletes its file (its folder may have moved
  // with TALVENOR_HOME).
  static void resetForTesting();
  static std::filesystem::path defaultPath();

  // Loads `file`; missing means empty.
  explicit NSUserDefaults(std::filesystem::path file);
  ~NSUserDefaults();
  NSUserDefaults(const NSUserDefaults&) = delete;
  NSUserDefaults& operator=(const NSUserDefaults&) = delete;

  // The stored value; null when absent.
  nlohmann::json objectForKey(std::string_view key) const;
  // Text as is; a number as its decimal text, a boolean as "1"/"0"; else none.
  std::optional<std::string> stringForKey(std::string_view key) const;
  // Read like platform::json's boolValue / integerValue / doubleValue, so
  // text "12abc" reads as 12 and "YES" as true; absent reads false / 0.
  bool boolForKey(std::string_view key) const;
  long long integerForKey(std::string_view key) const;
  // The array or dictionary; null when absent or of another type.
  nlohmann::json arrayForKey(std::string_view key) const;
  nlohmann::json dictionaryForKey(std::string_view key) const;

  // False (with a log line naming the key) when `value` is or holds null, or
  // a real JSON cannot write (NaN, infinity); such values are never stored.
  bool setObject(std::string_view key, const nlohmann::json& value);
  void setString(std::string_view key, std::string_view value);
  void setBool(std::string_view key, bool value);
  void setInteger(std::string_view key, long long value);
  void setData(std::string_view key, std::string_view bytes);
  void removeObjectForKey(std::string_view key);

  // Writes now if anything is unsaved; false when the file cannot be written.
  bool synchronize();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
