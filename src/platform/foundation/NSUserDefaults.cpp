/*
 * Keeps the key-value pairs in one JSON object in memory and mirrors it to a file. Setters go
 * through State::set(), which refuses what cannot be stored, and then save(), which encodes the
 * values and replaces the file; the constructor goes the other way, through load() and decode().
 * Readers take the same mutex and copy out what lookup() finds. A failed write leaves the new
 * value in memory with unsaved set, and the next change, synchronize() or the destructor tries
 * again.
 */
#include "platform/foundation/NSUserDefaults.h"

#include <cmath>
#include <mutex>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PrivateFiles.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kFileName = "talvenor.defaults.json";
// Markers of the file format (see the header).
constexpr const char* kDataMarker = "$data";
constexpr const char* kDictMarker = "$dict";

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64Encode(const json::binary_t& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (unsigned{bytes[i]} << 16) | (unsigned{bytes[i + 1]} << 8) | bytes[i + 2];
    out.push_back(kBase64[(v >> 18) & 63]);
    out.push_back(kBase64[(v >> 12) & 63]);
    out.push_back(kBase64[(v >> 6) & 63]);
    out.push_back(kBase64[v & 63]);
  }
  // One or two bytes are left over and are filled up with zero bits. The single byte 65 gives the
  // indexes 16 and 16, so the text is "QQ==".
  if (i < bytes.size()) {
    unsigned v = unsigned{bytes[i]} << 16;
    if (i + 1 < bytes.size()) v |= unsigned{bytes[i + 1]} << 8;
    out.push_back(kBase64[(v >> 18) & 63]);
    out.push_back(kBase64[(v >> 12) & 63]);
    out.push_back(i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  unsigned buffer = 0;
  int bits = 0;
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '=') {
      // Padding belongs in the last two places; the padding check below then refuses a character
      // after it, as in "QQ=A".
      if (i + 2 < text.size()) return std::nullopt;
      ++padding;
      continue;
    }
    if (padding > 0) return std::nullopt;
    const char* at = std::char_traits<char>::find(kBase64, 64, c);
    if (!at) return std::nullopt;
    // Bits already written out are not cleared: later shifts push them off the top of the unsigned
    // buffer, and the mask below keeps them out of the byte. For "QQ==" the buffer reaches 16 * 64
    // + 16 = 1040 with 12 bits, and 1040 >> 4 gives 65 again.
    buffer = (buffer << 6) | static_cast<unsigned>(at - kBase64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

// What a property list could hold: no null (nor a failed parse), and no real
// that JSON cannot write (it would come back as null).
bool isStorable(const json& value) {
  if (value.is_null() || value.is_discarded()) return false;
  if (value.is_number_float()) return std::isfinite(value.get<double>());
  if (value.is_array() || value.is_object()) {
    // One bad item at any depth refuses the whole value: {"a": [1, null]} is not stored at all.
    for (const auto& item : value) {
      if (!isStorable(item)) return false;
    }
  }
  return true;
}

// A value as it is written in the file.
json encode(const json& value) {
  if (value.is_binary()) return json{{kDataMarker, base64Encode(value.get_binary())}};
  if (value.is_array()) {
    json out = json::array();
    for (const auto& item : value) out.push_back(encode(item));
    return out;
  }
  if (value.is_object()) {
    json out = json::object();
    bool needsWrapping = false;
    for (const auto& [key, item] : value.items()) {
      // Any leading $ counts, not just the two markers, so {"$x": 1} is written as {"$dict":
      // {"$x": 1}}.
      if (!key.empty() && key[0] == '$') needsWrapping = true;
      out[key] = encode(item);
    }
    if (needsWrapping) return json{{kDictMarker, std::move(out)}};
    return out;
  }
  return value;
}

// A value as read from the file: the inverse of encode(). Anything that does
// not fit a marker's shape exactly (a hand-edited file) is taken literally.
json decode(const json& stored) {
  if (stored.is_array()) {
    json out = json::array();
    for (const auto& item : stored) out.push_back(decode(item));
    return out;
  }
  if (!stored.is_object()) return stored;
  if (stored.size() == 1) {
    const auto first = stored.begin();
    const std::string& key = first.key();
    const json& inner = first.value();
    if (key == kDataMarker && inner.is_string()) {
      // Text that is not base64 falls through and stays an ordinary dictionary with that one key.
      if (auto bytes = base64Decode(inner.get_ref<const std::string&>())) {
        return json::binary(std::move(*bytes));
      }
    }
    if (key == kDictMarker && inner.is_object()) {
      // The items are decoded one by one, not the inner object as a whole. {"$dict": {"$data":
      // "QQ=="}} thus gives back the app's own dictionary {"$data": "QQ=="}, where decode(inner)
      // would turn it into bytes.
      json out = json::object();
      for (const auto& [k, item] : inner.items()) out[k] = decode(item);
      return out;
    }
  }
  json out = json::object();
  for (const auto& [key, item] : stored.items()) out[key] = decode(item);
  return out;
}

}  // namespace

// The mutex guards the other fields. The constructor and destructor work without it, as no other
// thread may use the object then.
struct NSUserDefaults::State {
  mutable std::mutex mutex;
  fs::path file;
  json values = json::object();
  // True while the file lags behind values because the last write failed.
  bool unsaved = false;

  void load() {
    values = json::object();
    unsaved = false;
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    std::string bytes;
    if (!platform::readFile(file, bytes)) {
      platform::log("user defaults: cannot read " + file.string() + "; starting empty");
      return;
    }
    json stored = platform::json::parse(bytes);
    if (!stored.is_object()) {
      // Moved aside so that the next save() does not overwrite its content. A top level that is
      // not an object, such as an array, counts as damaged too.
      fs::path aside = file;
      aside += ".damaged";
      fs::rename(file, aside, ec);
      platform::log("user defaults: " + file.string() + " is damaged; moved to " + aside.string() +
                    (ec ? " (failed: " + ec.message() + ")" : std::string()) + "; starting empty");
      return;
    }
    for (const auto& [key, item] : stored.items()) values[key] = decode(item);
  }

  // Called with the mutex held.
  bool save() {
    json stored = json::object();
    // Encoded value by value, as load() decodes them. The top object itself is not passed to
    // encode(), so a defaults key that starts with $ needs no wrapper and is not taken for a
    // marker.
    for (const auto& [key, item] : values.items()) stored[key] = encode(item);
    const bool ok = platform::PrivateFiles::writeAtomically(file, platform::json::dump(stored));
    unsaved = !ok;
    return ok;
  }

  // True says the value was accepted, not that it reached the disk; a failed write shows in
  // unsaved. Takes the mutex itself, so callers must not hold it.
  bool set(std::string_view key, json value) {
    if (!isStorable(value)) {
      platform::log("user defaults: refused a null or non-finite value for key \"" +
                    std::string(key) + "\"");
      return false;
    }
    std::lock_guard lock(mutex);
    json& slot = values[std::string(key)];
    // Setting what the key holds already changes nothing on disk: the launch
    // sets the push token to the same text every time, and a write syncs.
    // Compared as written, so 12 and 12.0 still differ; a new key is null.
    if (!unsaved && platform::json::dump(slot) == platform::json::dump(value)) return true;
    slot = std::move(value);
    save();
    return true;
  }

  // The pointer leads into values and is good only while the mutex is held, so the getters copy
  // what they need before they return.
  const json* lookup(std::string_view key) const { return platform::json::find(values, key); }
};

NSUserDefaults& NSUserDefaults::standardUserDefaults() {
  // Lives for the process, like the phone's: the destructor of a static could
  // otherwise run while a late caller still writes.
  static NSUserDefaults* shared = new NSUserDefaults(defaultPath());
  return *shared;
}

// Works the path out anew, since the shared store took it when it was first used. The files at the
// old and the new path both go; a missing one is no error.
void NSUserDefaults::resetForTesting() {
  NSUserDefaults& shared = standardUserDefaults();
  std::lock_guard lock(shared.state_->mutex);
  std::error_code ec;
  fs::remove(shared.state_->file, ec);
  shared.state_->file = defaultPath();
  fs::remove(shared.state_->file, ec);
  shared.state_->values = json::object();
  shared.state_->unsaved = false;
}

fs::path NSUserDefaults::defaultPath() {
  return platform::AppFolders::preferences() / kFileName;
}

NSUserDefaults::NSUserDefaults(fs::path file) : state_(std::make_unique<State>()) {
  state_->file = std::move(file);
  state_->load();
}

NSUserDefaults::~NSUserDefaults() {
  if (state_->unsaved) state_->save();
}

json NSUserDefaults::objectForKey(std::string_view key) const {
  std::lock_guard lock(state_->mutex);
  const json* found = state_->lookup(key);
  return found ? *found : json();
}

std::optional<std::string> NSUserDefaults::stringForKey(std::string_view key) const {
  std::lock_guard lock(state_->mutex);
  const json* found = state_->lookup(key);
  if (!found) return std::nullopt;
  // Bytes, arrays and dictionaries have no text form here and read as absent.
  if (found->is_string() || found->is_number() || found->is_boolean()) {
    return platform::json::description(*found);
  }
  return std::nullopt;
}

bool NSUserDefaults::boolForKey(std::string_view key) const {
  std::lock_guard lock(state_->mutex);
  const json* found = state_->lookup(key);
  return found && platform::json::boolValue(*found);
}

long long NSUserDefaults::integerForKey(std::string_view key) const {
  std::lock_guard lock(state_->mutex);
  const json* found = state_->lookup(key);
  return found ? platform::json::integerValue(*found) : 0;
}

json NSUserDefaults::arrayForKey(std::string_view key) const {
  std::lock_guard lock(state_->mutex);
  const json* found = state_->lookup(key);
  return found && found->is_array() ? *found : json();
}

json NSUserDefaults::dictionaryForKey(std::string_view key) const {
  std::lock_guard lock(state_->mutex);
  const json* found = state_->lookup(key);
  return found && found->is_object() ? *found : json();
}

bool NSUserDefaults::setObject(std::string_view key, const json& value) {
  return state_->set(key, value);
}

void NSUserDefaults::setString(std::string_view key, std::string_view value) {
  state_->set(key, json(std::string(value)));
}

void NSUserDefaults::setBool(std::string_view key, bool value) {
  state_->set(key, json(value));
}

void NSUserDefaults::setInteger(std::string_view key, long long value) {
  state_->set(key, json(value));
}

void NSUserDefaults::setData(std::string_view key, std::string_view bytes) {
  // A char of -1 becomes the byte 255, and zero bytes are kept because the view carries its
  // length.
  state_->set(key, json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
}

void NSUserDefaults::removeObjectForKey(std::string_view key) {
  std::lock_guard lock(state_->mutex);
  auto it = state_->values.find(key);
  if (it == state_->values.end()) return;
  state_->values.erase(it);
  state_->save();
}

bool NSUserDefaults::synchronize() {
  std::lock_guard lock(state_->mutex);
  // With nothing unsaved this answers true without touching the file.
  return !state_->unsaved || state_->save();
}
