// HTTPClient: runs HTTP exchanges with libcurl's multi interface.
//
// Threads: one of its own, the network thread, made with the client's first
// exchange. start() hands the exchange to it; libcurl names the sockets to
// watch and its timer through its socket and timer callbacks, the network
// thread's poll watches them and hands what it saw straight to
// curl_multi_socket_action, which moves the exchanges on, reads the replies
// and posts each report to the main loop. So a long reply's bytes are read
// beside the main thread, which sees the reply once, whole; there is no
// limit on descriptor numbers.
//
// At most four exchanges run at once; later ones wait in the order they were
// started. Every report (headers, chunks, progress, completion, failure)
// runs on the main run loop. Cookies: the Cookie header is computed from the
// jar when an exchange is started on the main thread, so clearing the jar
// later does not change an exchange already started; every Set-Cookie of a
// reply goes into the jar as the headers arrive.
//
// A repeatable exchange whose connection drops after part of its reply is
// asked once more on a fresh connection, and its blocks hear one reply
// (HTTPRequest, "Repeatable"); one that is not repeatable never is.
//
// Safety, with no switch to loosen it: only http and https, also as redirect
// targets; at most kMaxRedirects redirects, and none for a request that is
// not repeatable (HTTPRequest), which is never sent twice; on https the
// certificate chain and the host name are always verified. Settings, read
// when a client is made:
//   "trustedCAFile"    PEM file of extra certificate authorities to trust
//                      besides the system's (a private server's CA, tests)
//   "pinnedPublicKey"  curl's pinned-key form ("sha256//BASE64;sha256//…" or a
//                      key file): every https peer must present that key
//   "maxReplyBytes"    the largest reply body accepted (default 32 MiB); a
//                      larger one fails the exchange instead of filling memory
//
// Every failed exchange leaves one line in the log: the method, the address
// without its query, user name or password (addressForLog), and the cause
// in plain words (connection refused, name not resolved, time-out after N s,
// certificate not trusted with its subject and issuer, pinned key mismatch,
// reply too large, connection lost …). A reply of HTTP status 400 or more
// is logged the same way, though it completes. Never a header, cookie or
// body. A cancelled exchange leaves no line.
//
// Time-outs are timers on the run loop, so they follow its clock and tests
// move them with advance(); libcurl's own timer (connecting, resolving)
// counts in real time. The blocking mode (startSynchronous) cannot wait on
// the loop's clock and uses real time instead.
//
// Ownership: shared. shared() is the process's client (with the shared
// cookie jar; a platform::SharedObject that reads the settings when it is
// made), made on first use; the destructor ends every exchange and nothing
// is reported afterwards. Thread: main, except where noted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class CookieJar;
class HTTPRequest;

class HTTPClient : public std::enable_shared_from_this<HTTPClient> {
  struct Token {};

 public:
  static constexpr std::size_t kMaxConcurrentExchanges = 4;
  static constexpr long kMaxRedirects = 10;
  static constexpr std::uint64_t kDefaultMaxReplyBytes = 32ull * 1024 * 1024;
  static constexpr const char* kTrustedCAFileSetting = "trustedCAFile";
  static constexpr const char* kPinnedPublicKeySetting = "pinnedPublicKey";
  static constexpr const char* kMaxReplyBytesSetting = "maxReplyBytes";

  // `url` for log lines (NSURL::stringForLog): no query, fragment, user
  // name or password.
  static std::string addressForLog(std::string_view url);

  static std::shared_ptr<HTTPClient> shared();
  // A client of its own, reading the settings now.
  static std::shared_ptr<HTTPClient> create(std::shared_ptr<CookieJar> jar);

  HTTPClient(Token, std::shared_ptr<CookieJar> jar);
  ~HTTPClient();
  HTTPClient(const HTTPClient&) = delete;
  HTTPClient& operator=(const HTTPClient&) = delete;

  // Queues the exchange. A request that is already running is left alone.
  void start(const std::shared_ptr<HTTPRequest>& request);
  // Runs the exchange on the calling thread (see HTTPRequest::startSynchronous).
  void startSynchronous(HTTPRequest& request);
  // Silences and ends the request's exchange (HTTPRequest::cancel calls it).
  void cancel(HTTPRequest& request);
  void cancelAll();

  const std::shared_ptr<CookieJar>& cookieJar() const;

  // Ends every exchange at once; nothing is reported afterwards, and
  // nothing starts. The shared client's end and the destructor call it.
  void shutdown();

  // Blocks, without running the main loop, until the network thread has no
  // exchange left and has posted every report to the loop; false after
  // `timeout` real seconds. Time-outs, which are the loop's timers, do not
  // fall due meanwhile. Main thread.
  bool waitUntilIdleForTesting(double timeout);
  // The sockets libcurl named for watching and has not taken back, whatever
  // each waits for now (the network thread's poll watches those that wait
  // for something).
  std::vector<int> watchedSocketsForTesting() const;
  // Exchanges on the wire, and those waiting for a place. Any thread.
  std::size_t runningCountForTesting() const;
  std::size_t queuedCountForTesting() const;

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

}  // namespace platform
