// A benchmark's private home folder: named for the benchmark and the
// process, emptied first, so caches start empty and no settings file is
// read (TALVENOR_CONFIG names a file that does not exist).
//
// Thread: main, before anything reads the home folder.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace bench {

inline std::filesystem::path privateHome(std::string_view name) {
  const auto home = std::filesystem::temp_directory_path() /
                    ("talvenor-" + std::string(name) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  ::setenv("TALVENOR_HOME", home.c_str(), 1);
  ::setenv("TALVENOR_CONFIG", (home / "no-settings.json").c_str(), 1);
  return home;
}

}  // namespace bench
