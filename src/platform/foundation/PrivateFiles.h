// PrivateFiles: the one way the app creates files and folders under its home
// folder. Everything it writes there (stores, caches, keys, recordings,
// attachments) is the student's own, so files are made 0600 and folders 0700
// whatever the process's umask: modes are set explicitly on the new file or
// folder, and an existing one of looser mode (left by an earlier version) is
// narrowed. Files outside the home (shots a user asked for) keep using
// writeFileAtomically of AppFolders.h.
//
// Stateless; any thread.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

class PrivateFiles {
 public:
  static constexpr std::filesystem::perms kFileMode =
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  static constexpr std::filesystem::perms kFolderMode = std::filesystem::perms::owner_all;

  // An open file descriptor of a file made for writing; closed when it goes.
  class Handle {
   public:
    Handle() = default;
    explicit Handle(int fd) : fd_(fd) {}
    Handle(Handle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Handle& operator=(Handle&& other) noexcept;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle();

    explicit operator bool() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Writes all of `bytes`; false on any failure.
    bool write(std::string_view bytes);
    // Closes now; false when the close reported a failure.
    bool close();

   private:
    int fd_ = -1;
  };

  // Creates `folder` and its missing parents as 0700 folders. An existing
  // `folder`, and its existing parents from the home folder down, are
  // narrowed to 0700; existing parents outside the home are left as they
  // are (they may be the user's own). False, with a log line, when it
  // cannot be made or is not a folder.
  static bool createDirectories(const std::filesystem::path& folder);

  // Opens `file` for writing, made 0600 (created if missing, emptied when
  // `truncate`) in a folder that must exist, as a recorder that opens its
  // file at once fails without one. An empty handle, with a log line, on
  // failure.
  static Handle openForWriting(const std::filesystem::path& file, bool truncate = true);

  // Makes sure `file` exists as a 0600 file in its existing folder, keeping
  // what it holds: for
  // libraries that open the file themselves and would otherwise create it
  // with modes of their own (SQLite gives its journals the database's mode).
  static bool createFile(const std::filesystem::path& file);

  // Writes `bytes` to `file` atomically (a 0600 temporary beside it, flushed,
  // then renamed over the old one), creating its folder. False (and logged)
  // on failure, leaving the old file as it was.
  static bool writeAtomically(const std::filesystem::path& file, std::string_view bytes);

  // Copies `from` over `to` as a 0600 file, atomically.
  static bool copy(const std::filesystem::path& from, const std::filesystem::path& to);

  // Narrows every folder and plain file in the tree at `root` (root included)
  // to 0700 and 0600, for what a library writes with modes of its own. Links
  // are not followed.
  static void narrowTree(const std::filesystem::path& root);
};

}  // namespace platform
