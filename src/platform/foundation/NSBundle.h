// NSBundle: the application package's resources, found by name and type in
// the resources folder (platform::AppFolders::resources(), read at each
// call). Only files directly in that folder are found: a name or type that
// would lead elsewhere (a "/", "." or "..") finds nothing.
//
// Ownership: mainBundle() is a process-wide value without state. Thread: any.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class NSBundle {
 public:
  static const NSBundle& mainBundle();

  // The path of "name.type" ("name" alone for an empty type), or none when
  // no such regular file is in the folder.
  std::optional<std::string> pathForResource(std::string_view name, std::string_view type) const;
  // The same file as "file://" address text, its path percent-escaped, as
  // the web page screen is given it; none when the file is missing.
  std::optional<std::string> URLForResource(std::string_view name, std::string_view type) const;
};
