// AppFolders: where the app keeps its files.
//
// The home folder is $TALVENOR_HOME, else ~/.local/share/talvenor. Inside it,
// as on the phone: Library/Preferences (user defaults), Library/Caches (reply
// and image caches), Documents and tmp, each created on first use, private to
// the user like everything in them (PrivateFiles). Resources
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

  // Creates `folder` (and its parents) if missing, as the home and every
  // folder in it are: 0700 (PrivateFiles); returns it.
  static std::filesystem::path ensure(const std::filesystem::path& folder);

  // The app's short version ("CFBundleShortVersionString"), set by the build.
  static std::string shortVersion();

  // Forgets the computed home so a test can point TALVENOR_HOME elsewhere.
  static void resetForTesting();
};

// Writes `bytes` to `path` atomically: a temporary file beside it, flushed to
// disk, then renamed over the old one. Returns false (and logs) on failure.
// For files outside the home (a user's shots); what the app keeps under its
// home goes through PrivateFiles.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::filesystem::perms permissions = std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_write |
                                                              std::filesystem::perms::group_read |
                                                              std::filesystem::perms::others_read);

// Reads a whole file; false when it cannot be read.
bool readFile(const std::filesystem::path& path, std::string& bytes);

// Reads a whole file that a name in it could have pointed elsewhere: false
// when `path` is a link (not followed), not a regular file (a FIFO, a
// device: opened without waiting for a writer, never read), larger than
// `mostBytes`, or cannot be read.
bool readRegularFile(const std::filesystem::path& path, std::string& bytes, std::size_t mostBytes);

}  // namespace platform
