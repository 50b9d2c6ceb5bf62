// AppFolders: where the app keeps its files.
//
// The home folder is $TALVENOR_HOME, else ~/.local/share/talvenor. Inside it,
// as on the phone: Library/Preferences (user defaults), Library/Caches (reply
// and image caches), Documents and tmp, each created on first use. Resources
// (pictures, property lists) are read from $TALVENOR_RESOURCES, else the
// resources/ folder of the source tree the program was built from.
//
// Thread: any (paths are computed once, under a lock).
#pragma once

#include <filesystem>
#include <string>

namespace platform {

class AppFolders {
 public:
  static std::filesystem::path home();
  static std::filesystem::path library();
  static std::filesystem::path preferences();
  static std::filesystem::path caches();
  static std::filesystem::path documents();
  static std::filesystem::path tmp();
  static std::filesystem::path resources();

  // Creates `folder` (and its parents) if missing; returns it.
  static std::filesystem::path ensure(const std::filesystem::path& folder);

  // The app's short version ("CFBundleShortVersionString"), set by the build.
  static std::string shortVersion();

  // Forgets the computed home so a test can point TALVENOR_HOME elsewhere.
  static void resetForTesting();
};

// Writes `bytes` to `path` atomically: a temporary file beside it, flushed to
// disk, then renamed over the old one. Returns false (and logs) on failure.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::filesystem::perms permissions = std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_write |
                                                              std::filesystem::perms::group_read |
                                                              std::filesystem::perms::others_read);

// Makes `folder` a folder that only its owner can enter (0700): created with
// that mode, never widened by the umask and narrowed afterwards, so nothing
// can be opened in it meanwhile. Missing parents are created as usual. An
// existing folder of looser mode (made by an earlier version) is narrowed.
// False, with a log line, when it cannot be made or is not a folder.
bool ensurePrivateFolder(const std::filesystem::path& folder);

// Reads a whole file; false when it cannot be read.
bool readFile(const std::filesystem::path& path, std::string& bytes);

}  // namespace platform
