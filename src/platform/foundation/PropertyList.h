// PropertyList: a reader of the phone's XML property lists, as the app's
// bundled tables use them: <plist> holding one <array>, <dict> or <string>,
// nested freely, each <dict> a run of <key> and value pairs. The value comes
// back as JSON (arrays, objects, strings). Anything else — a missing or
// unreadable file, malformed XML, another kind of value (<integer>, <true/>,
// <data>…), a key without its value, a duplicate key — gives none, so a
// broken table is never half read.
//
// Free functions, no state. Thread: any.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform {

// The value of the property list in `text`; none when it is not one.
std::optional<nlohmann::json> propertyListFromText(std::string_view text);
// The same for a file; none when it cannot be read.
std::optional<nlohmann::json> propertyListFromFile(const std::filesystem::path& file);

}  // namespace platform
