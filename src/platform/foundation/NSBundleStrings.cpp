/*
 * Looks up texts in a JSON table that is read from the resources folder at the first lookup and
 * then kept, with one mutex guarding both loading and lookups. A key without a text entry answers
 * itself.
 */
#include "platform/foundation/NSBundleStrings.h"

#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"

namespace platform {
namespace {

struct Table {
  std::mutex mutex;
  std::optional<nlohmann::json> strings;
};

Table& table() {
  static Table instance;
  return instance;
}

nlohmann::json loadTable() {
  std::string bytes;
  if (!readFile(AppFolders::resources() / "Localizable.json", bytes)) {
    return nlohmann::json::object();
  }
  auto parsed = nlohmann::json::parse(bytes, nullptr, false);
  // A failed parse gives a discarded value, which is not an object, so it too ends as an empty
  // table.
  return parsed.is_object() ? parsed : nlohmann::json::object();
}

}  // namespace

std::string localizedString(std::string_view key) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  if (!t.strings) t.strings = loadTable();
  auto it = t.strings->find(std::string(key));
  if (it != t.strings->end() && it->is_string()) return it->get<std::string>();
  return std::string(key);
}

void setLocalizedStringsForTesting(const nlohmann::json& strings) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  if (strings.is_null()) {
    // Null drops the table, so the next lookup reads the file again.
    t.strings.reset();
  } else {
    t.strings = strings.is_object() ? strings : nlohmann::json::object();
  }
}

}  // namespace platform
