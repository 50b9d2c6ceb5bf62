/*
 * Finds a resource by joining name and type into one file name, refusing names that would leave
 * the folder, and checking that a regular file is there. The address form builds on that lookup,
 * then makes the path absolute and escapes it. Failures come back as an empty optional.
 */
#include "platform/foundation/NSBundle.h"

#include <filesystem>
#include <system_error>

#include "platform/foundation/AppFolders.h"

namespace {

// Percent-escapes every byte of `path` but the unreserved ones and "/".
std::string escapedPath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : path) {
    // Unsigned, because a negative char would make the shift below index outside kHex.
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      // High half first: a space, 0x20, becomes "%20".
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  return out;
}

bool staysInFolder(std::string_view file) {
  return !file.empty() && file != "." && file != ".." && file.find('/') == std::string_view::npos &&
         file.find('\0') == std::string_view::npos;
}

}  // namespace

const NSBundle& NSBundle::mainBundle() {
  static const NSBundle bundle;
  return bundle;
}

std::optional<std::string> NSBundle::pathForResource(std::string_view name,
                                                     std::string_view type) const {
  std::string file(name);
  if (!type.empty()) file += "." + std::string(type);
  // The name is checked alone too, since joining can hide it: ".." with type "txt" gives "...txt",
  // which passes. Checking the joined text catches a "/" in the type.
  if (!staysInFolder(name) || !staysInFolder(file)) return std::nullopt;
  const auto path = platform::AppFolders::resources() / file;
  std::error_code ec;
  // With an error code, a missing file answers false instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  return path.string();
}

std::optional<std::string> NSBundle::URLForResource(std::string_view name,
                                                    std::string_view type) const {
  const auto path = pathForResource(name, type);
  if (!path) return std::nullopt;
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(*path, ec);
  if (ec) return std::nullopt;
  return "file://" + escapedPath(absolute.lexically_normal().string());
}
