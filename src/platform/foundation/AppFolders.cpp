/*
 * Resolves the app's folders from environment variables and reads and writes whole files. The home
 * path is worked out at the first request and kept in a variable shared under a mutex, so later
 * changes to the environment have no effect until it is reset. The folders inside the home are
 * built on that path and pass through ensure, which creates them before the caller gets the path.
 * The file functions take any path and don't consult the home.
 */
#include "platform/foundation/AppFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include "platform/foundation/Log.h"
#include "platform/foundation/PrivateFiles.h"

#ifndef TALVENOR_SHORT_VERSION
#define TALVENOR_SHORT_VERSION "1.0.0"
#endif
#ifndef TALVENOR_SOURCE_RESOURCES
#define TALVENOR_SOURCE_RESOURCES "resources"
#endif

namespace fs = std::filesystem;

namespace platform {
namespace {
// Guards gHome, which stays empty until the first call of home and again after a reset.
std::mutex gMutex;
std::optional<fs::path> gHome;

fs::path computeHome() {
  // A variable set to an empty string counts as unset here and below. This one is the home itself,
  // while XDG_DATA_HOME is a parent that gets "talvenor" added: "/data" gives "/data/talvenor".
  if (const char* env = std::getenv("TALVENOR_HOME"); env && *env) return fs::path(env);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return fs::path(xdg) / "talvenor";
  }
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/tmp") / ".local/share/talvenor";
}
}  // namespace

fs::path AppFolders::home() {
  std::lock_guard lock(gMutex);
  if (!gHome) gHome = computeHome();
  return *gHome;
}

fs::path AppFolders::ensure(const fs::path& folder) {
  PrivateFiles::createDirectories(folder);
  return folder;
}

fs::path AppFolders::library() {
  return ensure(home() / "Library");
}
fs::path AppFolders::preferences() {
  return ensure(home() / "Library" / "Preferences");
}
fs::path AppFolders::caches() {
  return ensure(home() / "Library" / "Caches");
}
fs::path AppFolders::documents() {
  return ensure(home() / "Documents");
}
fs::path AppFolders::tmp() {
  return ensure(home() / "tmp");
}

fs::path AppFolders::resources() {
  if (const char* env = std::getenv("TALVENOR_RESOURCES"); env && *env) return fs::path(env);
  return fs::path(TALVENOR_SOURCE_RESOURCES);
}

std::string AppFolders::shortVersion() {
  std::string version = TALVENOR_SHORT_VERSION;
  return version.empty() ? "1.0.0" : version;
}

void AppFolders::resetForTesting() {
  std::lock_guard lock(gMutex);
  gHome.reset();
}

bool writeFileAtomically(const fs::path& path, std::string_view bytes, fs::perms permissions) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  // The file sits in the target's own folder because rename cannot cross file systems. mkstemp
  // fills in the X's in place, so pattern then holds the real name for rename and unlink.
  std::string pattern = path.string() + ".tmp-XXXXXX";
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    log("cannot write " + path.string() + ": " + std::strerror(errno));
    return false;
  }
  ::fchmod(fd, static_cast<mode_t>(permissions));
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    // write may take fewer bytes than asked, so the loop moves on by what it took; an interrupted
    // call is simply repeated.
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  // close stands first so that the descriptor is released even when an earlier step failed.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(pattern.c_str(), path.c_str()) == 0;
  if (!ok) {
    log("cannot write " + path.string() + ": " + std::strerror(errno));
    ::unlink(pattern.c_str());
  }
  return ok;
}

bool readFile(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return false;
  bytes = std::move(buffer).str();
  return true;
}

bool readRegularFile(const fs::path& path, std::string& bytes, std::size_t mostBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  // Checks the opened descriptor rather than the path, so the answers belong to the very file that
  // is read below.
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            static_cast<std::uintmax_t>(info.st_size) <= mostBytes;
  std::string text;
  if (ok) {
    // One byte more than fstat gave, so a file that grew since shows it.
    text.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    // With 10 bytes reported the buffer holds 11: reading 10 and then end of file passes, while a
    // filled buffer means the file grew and is refused.
    ok = ok && done < text.size();
    text.resize(done);
  }
  ::close(fd);
  if (ok) bytes = std::move(text);
  return ok;
}

}  // namespace platform
