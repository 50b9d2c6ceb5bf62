#include "platform/foundation/Keychain.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/foundation/SharedObject.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::string_view kMagic = "TKC1";
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

std::atomic<bool> gForcedFailure = false;

// A string that wipes its bytes when it goes away, for keys and secrets.
struct Secret {
  std::string bytes;
  Secret() = default;
  explicit Secret(std::string b) : bytes(std::move(b)) {}
  Secret(Secret&& other) noexcept : bytes(std::move(other.bytes)) {}
  Secret& operator=(Secret&& other) noexcept {
    wipe();
    bytes = std::move(other.bytes);
    return *this;
  }
  ~Secret() { wipe(); }
  void wipe() {
    if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
    bytes.clear();
  }
};

using Items = std::map<std::pair<std::string, std::string>, Secret>;

struct Paths {
  fs::path folder, items, key;
};

// Makes `folder` an owner-only folder of ours, tightening looser modes.
bool preparePrivateFolder(const fs::path& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) {
    if (errno != ENOENT || !PrivateFiles::createDirectories(folder) ||
        ::lstat(folder.c_str(), &st) != 0) {
      log("keychain: cannot create its folder");
      return false;
    }
  }
  // A symbolic link or someone else's folder could hand our secrets away.
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    log("keychain: its folder is not a folder of this user; refusing to use it");
    return false;
  }
  if ((st.st_mode & 07777) != kFolderMode) {
    if (::chmod(folder.c_str(), kFolderMode) != 0 || ::lstat(folder.c_str(), &st) != 0 ||
        (st.st_mode & 07777) != kFolderMode) {
      log("keychain: cannot make its folder private");
      return false;
    }
  }
  return true;
}

enum class FileState { Missing, Private, Refused };

// Tightens an existing file of the store to owner read/write.
FileState privateFile(const fs::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0)
    return errno == ENOENT ? FileState::Missing : FileState::Refused;
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    log("keychain: a file of the store is not a plain file of this user; refusing to use it");
    return FileState::Refused;
  }
  if ((st.st_mode & 07777) != kFileMode) {
    if (::chmod(file.c_str(), kFileMode) != 0 || ::lstat(file.c_str(), &st) != 0 ||
        (st.st_mode & 07777) != kFileMode) {
      log("keychain: cannot make a file of the store private");
      return FileState::Refused;
    }
  }
  return FileState::Private;
}

// Where the items are; names only, no file is touched.
Paths pathsOf(const fs::path& home) {
  Paths p;
  p.folder = home / "Library" / "Keychain";
  p.items = p.folder / "items";
  p.key = p.folder / "key";
  return p;
}

// --- the plain form: length-prefixed (service, account, secret) triples ----

void putField(std::string& out, std::string_view field) {
  const auto n = static_cast<std::uint32_t>(field.size());
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((n >> shift) & 0xFF));
  out.append(field);
}

bool getField(std::string_view in, std::size_t& at, std::string& field) {
  if (in.size() - at < 4) return false;
  std::uint32_t n = 0;
  for (int i = 0; i < 4; ++i)
    n = (n << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
  at += 4;
  if (in.size() - at < n) return false;
  field.assign(in.substr(at, n));
  at += n;
  return true;
}

Secret serialize(const Items& items) {
  Secret out;
  for (const auto& [id, secret] : items) {
    putField(out.bytes, id.first);
    putField(out.bytes, id.second);
    putField(out.bytes, secret.bytes);
  }
  return out;
}

bool deserialize(std::string_view in, Items& items) {
  std::size_t at = 0;
  while (at < in.size()) {
    std::string service, account;
    Secret secret;
    if (!getField(in, at, service) || !getField(in, at, account) ||
        !getField(in, at, secret.bytes)) {
      return false;
    }
    items[{std::move(service), std::move(account)}] = std::move(secret);
  }
  return true;
}

// --- sealing ----------------------------------------------------------------

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* bytesOf(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}
unsigned char* bytesOf(std::string& s) {
  return reinterpret_cast<unsigned char*>(s.data());
}

std::optional<std::string> seal(const Secret& key, const Secret& plain) {
  std::string out(kMagic);
  std::string nonce(kNonceSize, '\0');
  if (RAND_bytes(bytesOf(nonce), static_cast<int>(kNonceSize)) != 1) return std::nullopt;
  out += nonce;
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  std::string cipher(plain.bytes.size() + 16, '\0');
  int len = 0, finalLen = 0;
  std::string tag(kTagSize, '\0');
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytesOf(key.bytes), bytesOf(nonce)) != 1 ||
      EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytesOf(kMagic), kMagic.size()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), bytesOf(cipher), &len, bytesOf(plain.bytes),
                        static_cast<int>(plain.bytes.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), bytesOf(cipher) + len, &finalLen) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, bytesOf(tag)) != 1) {
    return std::nullopt;
  }
  cipher.resize(static_cast<std::size_t>(len + finalLen));
  out += cipher;
  out += tag;
  return out;
}

std::optional<Secret> open(const Secret& key, std::string_view sealed) {
  if (sealed.size() < kMagic.size() + kNonceSize + kTagSize || !sealed.starts_with(kMagic)) {
    return std::nullopt;
  }
  const std::string_view nonce = sealed.substr(kMagic.size(), kNonceSize);
  const std::string_view body = sealed.substr(
      kMagic.size() + kNonceSize, sealed.size() - kMagic.size() - kNonceSize - kTagSize);
  std::string tag(sealed.substr(sealed.size() - kTagSize));
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  Secret plain(std::string(body.size() + 16, '\0'));
  int len = 0, finalLen = 0;
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytesOf(key.bytes), bytesOf(nonce)) != 1 ||
      EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytesOf(kMagic), kMagic.size()) != 1 ||
      EVP_DecryptUpdate(ctx.get(), bytesOf(plain.bytes), &len, bytesOf(body),
                        static_cast<int>(body.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, bytesOf(tag)) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), bytesOf(plain.bytes) + len, &finalLen) != 1) {
    return std::nullopt;
  }
  plain.bytes.resize(static_cast<std::size_t>(len + finalLen));
  return plain;
}

std::optional<Secret> readKey(const Paths& p) {
  if (privateFile(p.key) != FileState::Private) return std::nullopt;
  Secret key;
  if (!readFile(p.key, key.bytes) || key.bytes.size() != kKeySize) return std::nullopt;
  return key;
}

// --- load and save ----------------------------------------------------------

Keychain::Error load(const Paths& p, Items& items) {
  switch (privateFile(p.items)) {
    case FileState::Missing:
      return Keychain::Error::None;
    case FileState::Refused:
      return Keychain::Error::Unavailable;
    case FileState::Private:
      break;
  }
  std::string sealed;
  if (!readFile(p.items, sealed)) {
    log("keychain: cannot read the stored items");
    return Keychain::Error::Unavailable;
  }
  std::optional<Secret> key = readKey(p);
  std::optional<Secret> plain = key ? open(*key, sealed) : std::nullopt;
  if (plain && deserialize(plain->bytes, items)) return Keychain::Error::None;

  items.clear();
  fs::path aside = p.items;
  aside += ".damaged";
  std::error_code ec;
  fs::rename(p.items, aside, ec);
  log(ec ? "keychain: the stored items cannot be read, nor set aside"
         : "keychain: the stored items cannot be read; set aside as items.damaged");
  return ec ? Keychain::Error::Unavailable : Keychain::Error::Damaged;
}

// Seals the items' plain form and replaces both files with it.
bool save(const Paths& p, const Secret& plain) {
  // The folder may have been changed since the items were read.
  if (!preparePrivateFolder(p.folder)) return false;
  std::optional<Secret> key = readKey(p);
  if (!key) {
    Secret fresh(std::string(kKeySize, '\0'));
    if (RAND_bytes(bytesOf(fresh.bytes), static_cast<int>(kKeySize)) != 1 ||
        !PrivateFiles::writeAtomically(p.key, fresh.bytes)) {
      log("keychain: cannot make its key");
      return false;
    }
    key = std::move(fresh);
  }
  std::optional<std::string> sealed = seal(*key, plain);
  if (!sealed) {
    log("keychain: cannot encrypt the items");
    return false;
  }
  if (!PrivateFiles::writeAtomically(p.items, *sealed)) {
    return false;
  }
  // Check what actually landed on disk, not what we asked for.
  return preparePrivateFolder(p.folder) && privateFile(p.key) == FileState::Private &&
         privateFile(p.items) == FileState::Private;
}

// The items of this process and the writer that makes each change durable.
// Items are read from disk once, at the first call after the store was made;
// every change is made here first, so every later call (from any thread) sees
// it at once, and its writing, with the two fsyncs of an atomic replacement,
// goes to the writer thread instead of the caller, which may be the main
// thread inside a frame. Each change hands the writer the whole set of items
// as they stand, so the writer only ever needs the newest one: later changes
// land after earlier ones. Ending the store (the shared objects' end at exit,
// or between tests) writes what is still pending before it lets go.
class KeychainStore {
 public:
  static SharedObject<KeychainStore>& slot() {
    static SharedObject<KeychainStore> slot({
        .stage = SharedObjectStage::Service,
        .willEnd = [](KeychainStore& store) { store.finishWrites(); },
    });
    return slot;
  }
  static std::shared_ptr<KeychainStore> shared() { return slot().get(); }

  KeychainStore() = default;
  KeychainStore(const KeychainStore&) = delete;
  KeychainStore& operator=(const KeychainStore&) = delete;
  ~KeychainStore() { finishWrites(); }

  // Runs one call over the items: prepares the folder, loads the items on
  // first use, and reports failures as an empty answer. `body` gets the items
  // and a `changed()` to call once it has changed them.
  template <class Body>
  auto withItems(Body body) -> decltype(body(std::declval<Items&>(), std::function<void()>{})) {
    using Result = decltype(body(std::declval<Items&>(), std::function<void()>{}));
    std::unique_lock lock(mutex_);
    if (gForcedFailure) return Result{};
    // Only the items' first reading prepares the folder; each write checks it
    // again on the writer, so a call in a frame touches no file after that.
    const Paths p = pathsOf(AppFolders::home());
    if (loaded_ && p.folder != loadedFrom_) {
      // The home moved (a test pointing it elsewhere): its items are others.
      written_.wait(lock, [&] { return writtenUpTo_ == queuedUpTo_; });
      items_.clear();
      loaded_ = false;
    }
    if (!loaded_) {
      // A damaged store was set aside while loading; it starts again empty.
      if (!preparePrivateFolder(p.folder) || load(p, items_) == Keychain::Error::Unavailable) {
        items_.clear();
        return Result{};
      }
      loaded_ = true;
      loadedFrom_ = p.folder;
    }
    return body(items_, [&] { queueWrite(lock, p); });
  }

  // Waits until every change made so far is on disk (or failed to be).
  void waitForWrites() {
    std::unique_lock lock(mutex_);
    held_ = false;
    wake_.notify_all();
    written_.wait(lock, [&] { return writtenUpTo_ == queuedUpTo_; });
  }

  // Waits for the pending write, then forgets the items, so the next call
  // reads them from disk again.
  void forget() {
    waitForWrites();
    std::lock_guard lock(mutex_);
    items_.clear();
    loaded_ = false;
  }

  void setWritesHeld(bool held) {
    std::lock_guard lock(mutex_);
    held_ = held;
    wake_.notify_all();
  }

 private:
  struct Write {
    Paths paths;
    Secret plain;
  };

  void queueWrite(std::unique_lock<std::mutex>& lock, const Paths& p) {
    ++queuedUpTo_;
    pending_ = Write{p, serialize(items_)};
    if (stopping_) {
      // The writer has gone (a call during the process's own end): written
      // here, as it was before there was a writer.
      writePending(lock);
      return;
    }
    if (!writer_.joinable()) writer_ = std::thread([this] { run(); });
    wake_.notify_all();
  }

  // Writes the newest pending set of items; called with the lock held, which
  // it lets go of while it writes.
  void writePending(std::unique_lock<std::mutex>& lock) {
    Write write = std::move(*pending_);
    pending_.reset();
    const std::uint64_t upTo = queuedUpTo_;
    lock.unlock();
    if (!save(write.paths, write.plain)) {
      log("keychain: a change could not be written; it lasts for this run");
    }
    lock.lock();
    writtenUpTo_ = upTo;
    written_.notify_all();
  }

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || (pending_ && !held_); });
      if (pending_) {
        writePending(lock);
      } else if (stopping_) {
        return;
      }
    }
  }

  void finishWrites() {
    std::thread writer;
    {
      std::lock_guard lock(mutex_);
      // A write held by a test is still written: nothing is lost at the end.
      held_ = false;
      stopping_ = true;
      writer = std::move(writer_);
      wake_.notify_all();
    }
    if (writer.joinable()) writer.join();
    // A call that came between the move and the stop wrote on its own thread.
  }

  std::mutex mutex_;
  bool loaded_ = false;
  fs::path loadedFrom_;
  Items items_;
  std::optional<Write> pending_;
  std::uint64_t queuedUpTo_ = 0;
  std::uint64_t writtenUpTo_ = 0;
  bool held_ = false;
  bool stopping_ = false;
  std::condition_variable wake_;
  std::condition_variable written_;
  std::thread writer_;
};

}  // namespace

bool Keychain::prepare() {
  return KeychainStore::shared()->withItems(
      [](Items&, const std::function<void()>&) { return true; });
}

std::optional<std::string> Keychain::read(std::string_view service, std::string_view account) {
  return KeychainStore::shared()->withItems(
      [&](Items& items, const std::function<void()>&) -> std::optional<std::string> {
        auto it = items.find({std::string(service), std::string(account)});
        if (it == items.end()) return std::nullopt;
        return it->second.bytes;
      });
}

bool Keychain::store(std::string_view service, std::string_view account, std::string_view secret) {
  return KeychainStore::shared()->withItems(
      [&](Items& items, const std::function<void()>& changed) {
        items[{std::string(service), std::string(account)}] = Secret(std::string(secret));
        changed();
        return true;
      });
}

bool Keychain::remove(std::string_view service, std::string_view account) {
  return KeychainStore::shared()->withItems(
      [&](Items& items, const std::function<void()>& changed) {
        auto it = items.find({std::string(service), std::string(account)});
        if (it == items.end()) return false;
        items.erase(it);
        changed();
        return true;
      });
}

void Keychain::waitForWritesForTesting() {
  KeychainStore::shared()->waitForWrites();
}

void Keychain::holdWritesForTesting(bool held) {
  KeychainStore::shared()->setWritesHeld(held);
}

void Keychain::setFailureForTesting(bool fail) {
  gForcedFailure = fail;
}

void Keychain::resetForTesting() {
  gForcedFailure = false;
  if (auto store = KeychainStore::slot().existing()) store->forget();
  std::error_code ec;
  fs::remove_all(pathsOf(AppFolders::home()).folder, ec);
}

}  // namespace platform
