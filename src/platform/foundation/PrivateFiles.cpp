/*
 * Creates files and folders with fixed owner-only modes and narrows looser ones.
 * createDirectories() makes the missing part of a path from the top down, and openForWriting()
 * sets the mode on the open descriptor, whose Handle then owns it. writeAtomically() joins folder
 * creation to an atomic replace, and copy() builds on it.
 */
#include "platform/foundation/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr mode_t kFile = static_cast<mode_t>(PrivateFiles::kFileMode);
constexpr mode_t kFolder = static_cast<mode_t>(PrivateFiles::kFolderMode);

// Reads errno, so it must follow the failing call before another one can overwrite it. The
// constant false lets callers return its result directly.
bool failed(const std::string& what, const fs::path& path) {
  log("private files: cannot " + what + " " + path.string() + ": " + std::strerror(errno));
  return false;
}

// mkdir's mode passes through the umask, which can only take bits away, so a
// new folder is never wider than 0700 on its way to exactly 0700.
bool makeFolder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), kFolder) == 0) {
    return ::chmod(folder.c_str(), kFolder) == 0 || failed("set the mode of", folder);
  }
  if (errno != EEXIST) return failed("create", folder);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return failed("read", folder);
  if (!S_ISDIR(st.st_mode)) {
    // stat() succeeded and errno still says EEXIST; this makes the log line name the real reason.
    errno = ENOTDIR;
    return failed("create", folder);
  }
  return true;
}

// Whether `path` is `folder` or inside it, as the paths are written.
bool isWithin(const fs::path& path, const fs::path& folder) {
  // Compared component by component, so /a/bc is not within /a/b, as a plain text prefix would
  // have it. Links and .. are not resolved.
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

}  // namespace

PrivateFiles::Handle& PrivateFiles::Handle::operator=(Handle&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

PrivateFiles::Handle::~Handle() {
  close();
}

bool PrivateFiles::Handle::write(std::string_view bytes) {
  if (fd_ < 0) return false;
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // A write may take only part of the data: after 4 of 10 bytes, the next round sends the
    // remaining 6. An interruption by a signal is tried again.
    const ssize_t n = ::write(fd_, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool PrivateFiles::Handle::close() {
  if (fd_ < 0) return true;
  const bool ok = ::close(fd_) == 0;
  // Cleared even when close() failed: Linux has released the number by then, and a second close
  // could hit a file opened since.
  fd_ = -1;
  return ok;
}

bool PrivateFiles::createDirectories(const fs::path& folder) {
  if (folder.empty()) return false;
  const fs::path home = AppFolders::home();
  std::vector<fs::path> chain;  // `folder` and its parents, innermost first
  std::error_code ec;
  for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
    chain.push_back(at);
    // The parent of / is / itself, so without this an absolute path would loop for ever.
    if (at == at.parent_path()) break;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const fs::path& at = *it;
    // Existing folders outside the home may be the user's own: left as they are.
    const bool ours = at == folder || isWithin(at, home);
    if (!ours && fs::exists(at, ec)) continue;
    if (!makeFolder(at)) return false;
    // makeFolder() leaves the mode of an existing folder alone, so it is narrowed here. The mask
    // 07777 also covers the set-id and sticky bits.
    if (ours) {
      struct stat st {};
      if (::stat(at.c_str(), &st) != 0) return failed("read", at);
      if ((st.st_mode & 07777) != kFolder && ::chmod(at.c_str(), kFolder) != 0) {
        return failed("make private", at);
      }
    }
  }
  return true;
}

PrivateFiles::Handle PrivateFiles::openForWriting(const fs::path& file, bool truncate) {
  // O_NOFOLLOW makes the open fail when the last component is a link, so neither truncation nor
  // the mode change reaches the link's target.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (truncate ? O_TRUNC : 0);
  Handle handle(::open(file.c_str(), flags, kFile));
  if (!handle) {
    failed("open", file);
    return Handle();
  }
  // Also narrows a file an earlier version left readable by others.
  if (::fchmod(handle.fd(), kFile) != 0) {
    failed("set the mode of", file);
    return Handle();
  }
  return handle;
}

bool PrivateFiles::createFile(const fs::path& file) {
  auto handle = openForWriting(file, false);
  return handle && handle.close();
}

bool PrivateFiles::writeAtomically(const fs::path& file, std::string_view bytes) {
  if (file.has_parent_path() && !createDirectories(file.parent_path())) return false;
  return writeFileAtomically(file, bytes, kFileMode);
}

bool PrivateFiles::copy(const fs::path& from, const fs::path& to) {
  std::string bytes;
  if (!readFile(from, bytes)) {
    log("private files: cannot read " + from.string());
    return false;
  }
  return writeAtomically(to, bytes);
}

void PrivateFiles::narrowTree(const fs::path& root) {
  std::error_code ec;
  const auto narrow = [](const fs::path& path, const fs::file_status& status) {
    std::error_code ignored;
    if (fs::is_directory(status)) {
      fs::permissions(path, kFolderMode, fs::perm_options::replace, ignored);
    } else if (fs::is_regular_file(status)) {
      fs::permissions(path, kFileMode, fs::perm_options::replace, ignored);
    }
  };
  // Looks at a link itself, so a root that is a link is neither changed nor walked.
  const auto rootStatus = fs::symlink_status(root, ec);
  if (ec) return;
  // Narrowed before the iterator opens it, as subfolders are before the increment enters them:
  // 0700 also gives the owner the access a listing needs.
  narrow(root, rootStatus);
  if (!fs::is_directory(rootStatus)) return;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    narrow(it->path(), it->symlink_status(ec));
  }
}

}  // namespace platform
