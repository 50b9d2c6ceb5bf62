// Localized texts: the application's string table, looked up by key, with
// the key itself as the answer when the table has no entry for it.
//
// The table is resources/Localizable.json (a flat JSON object of text keys
// to text values), read once on first use; a missing or damaged file means
// an empty table.
//
// Free functions over one process-wide table. Thread: any (the table is
// guarded).
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform {

std::string localizedString(std::string_view key);

// Replaces the table (tests); a null value reads the file again on next use.
void setLocalizedStringsForTesting(const nlohmann::json& table);

}  // namespace platform
