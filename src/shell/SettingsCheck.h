// The start-up's check of the settings file, before anything reads it.
//
// No file: every default (and the demo server), as always. A file that
// exists but cannot be read or is not a JSON object, a known key with a value
// of the wrong type or out of its range, or a server address that is not
// http or https: the app must not start, since a fallback to the defaults
// would put a student in front of believable demo data. Unknown keys are
// only warned about (a newer settings file on an older app).
//
// The rules live in one table, one row per key of docs/SETTINGS.md; a new
// setting adds its row there. Secrets are never shown, not even in part.
//
// Free functions, no state. Thread: main, before the application launches.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace shell {

struct SettingsCheck {
  // One line naming the file, the key and what was expected; the app then
  // exits with status 2.
  std::optional<std::string> error;
  std::vector<std::string> warnings;
};

// Reads and checks the file at `path`.
SettingsCheck checkSettingsFile(const std::string& path);
// Checks settings already read from `path` (named in the lines only).
SettingsCheck checkSettingsValues(const nlohmann::json& values, const std::string& path);

}  // namespace shell
