// The inside of HTTPClient, shared by its source files: HTTPClient.cpp drives the
// exchanges on the network thread and answers the public calls,
// HTTPClientTransfer.cpp sets up each exchange's libcurl handle and takes
// what libcurl hands back, HTTPClientFailures.cpp says why one failed, and
// HTTPClientTLS.cpp sets up TLS. Nothing outside platform/net includes it.
//
// Ownership: the client owns its Core (shared, so posted reports can tell
// it is gone); the Core owns the exchanges' Transfers and the network
// thread. Two threads share it: the main thread keeps the requests, their
// time-outs and the busy probe; the network thread, from its first
// exchange until the client shuts down, keeps libcurl and every Transfer.
// They meet only under `lock` (the inbox of the main thread's orders, the
// idle flag, the counts and libcurl's socket list for the tests) and in
// the reports the network thread posts to the main loop.
#pragma once

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/net/CookieJar.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/HTTPClientTLS.h"
#include "platform/net/HTTPError.h"
#include "platform/net/HTTPRequest.h"

namespace platform {
namespace httpclient {

// Header names are ASCII; no locale is needed to compare them.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

// The HTTPError code of a libcurl result (`tooLarge`: the reply outgrew
// the cap).
long errorCodeFor(CURLcode result, bool tooLarge);

// What the client reads from the settings when it is made.
struct Options {
  std::shared_ptr<CookieJar> jar;
  std::uint64_t maxReplyBytes = HTTPClient::kDefaultMaxReplyBytes;
  Certificates authorities;
  std::string pinnedPublicKey;
  std::string userAgent;
  std::string noProxy;
};

// The request as the exchange sees it: copied when the exchange starts, so
// libcurl never touches the request object.
struct Outgoing {
  std::uint64_t id = 0;
  std::string url;
  std::string method;
  std::vector<std::string> headerLines;
  std::string body;
  double timeOut = HTTPRequest::kDefaultTimeOutSeconds;
  bool repeatable = false;
  bool wantsHeaders = false;
  bool wantsChunks = false;
  bool wantsUploadProgress = false;
  bool wantsDownloadProgress = false;
};

// Where a digest of body bytes starts (FNV-1a's offset basis).
constexpr std::uint64_t kDigestStart = 14695981039346656037ull;

}  // namespace httpclient

struct HTTPClient::Core : std::enable_shared_from_this<HTTPClient::Core> {
  using Options = httpclient::Options;
  using Outgoing = httpclient::Outgoing;

  // One exchange, driven on the network thread (or on the caller's thread
  // in blocking mode).
  struct Transfer {
    Transfer(Outgoing o, Core& c, bool async) : out(std::move(o)), core(c), posts(async) {}
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer();

    Outgoing out;
    Core& core;
    bool posts;  // false in blocking mode: nothing goes to the main loop
    CURL* easy = nullptr;
    // Its own header list, or none while it uses the client's (sharesHeaders).
    curl_slist* headerList = nullptr;
    bool sharesHeaders = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    int status = 0;
    HTTPRequest::Headers headers;
    std::vector<std::string> setCookie;
    std::int64_t expected = -1;
    bool finalHeaders = false;
    std::string data;
    std::uint64_t received = 0;
    bool tooLarge = false;
    curl_off_t lastUpload = -1;
    httpclient::TLSSetUp tls;

    // Asking once more. libcurl resends a request by itself only when a
    // reused connection died before any byte of the reply. A repeatable
    // exchange whose connection drops after part of its reply (its headers,
    // some of its body) is asked once more, on a fresh connection, so a
    // read recovers the same whichever byte the drop came at; one that is
    // not repeatable never is. The caller hears one reply: the second
    // asking tells it nothing it was told already (the headers, the body
    // and progress up to `told`) and is held to it. Unless it brings the
    // reply whole, the exchange fails as the drop made it fail (`drop`): so
    // it does when what it repeats differs from what was told (another
    // status, length or bytes), when it is cut short too, or when it cannot
    // reach the server; only running out of time or growing too large are
    // failures of their own.
    bool askedAgain = false;
    CURLcode drop = CURLE_OK;
    bool toldHeaders = false;
    int toldStatus = 0;
    std::int64_t toldExpected = -1;
    // Body bytes the caller heard of, as chunks or as progress.
    std::uint64_t told = 0;
    // Of the chunks told; and of the second asking's bytes up to `told`.
    std::uint64_t toldDigest = httpclient::kDigestStart;
    std::uint64_t repeatedDigest = httpclient::kDigestStart;

    // Whether the exchange that ended in `result` is asked once more.
    bool asksAgainAfter(CURLcode result) const;
    // The reply so far is forgotten; what was told is kept to hold the
    // second asking to it.
    void prepareToAskAgain(CURLcode result);
    // How the exchange ends, after asking again or not.
    CURLcode outcome(CURLcode result);
  };

  explicit Core(Options o) : options(std::move(o)) {}
  ~Core();

  // What the main thread asks of the network thread, in the order asked.
  struct Order {
    enum class Kind { Start, Drop, TimeOut };
    Kind kind;
    std::uint64_t id = 0;
    std::unique_ptr<Transfer> transfer;  // Start only
  };

  // --- Main thread.
  Outgoing prepare(HTTPRequest& request, bool async);
  void deliverFinal(std::uint64_t id, std::optional<HTTPError> error, int status,
                    HTTPRequest::Headers headers, std::int64_t expected, std::string data);
  // Hands the orders to the network thread, which it starts the first time.
  void send(std::vector<Order> orders);
  // The time-out, on the run loop's clock, from when the network thread
  // put the exchange on the wire.
  void armDeadline(std::uint64_t id, double seconds);
  void disarmDeadline(std::uint64_t id);
  void deadlineFell(std::uint64_t id);
  // Ends the network thread and joins it; what it kept is the main
  // thread's again.
  void stopNetworkThread();

  // --- Network thread.
  void runNetworkThread();
  void take(Order& order);
  // Moves every exchange on: hands libcurl what the wait saw of its
  // sockets (`polled`, as poll() left them), runs libcurl's timer when it
  // is due, starts what fits and posts the reports of the finished ones.
  void pump(std::span<const pollfd> polled = {});
  // The sockets libcurl asked to watch, and the longest wait its timer
  // allows (real seconds; negative: none).
  double watchSockets(std::vector<pollfd>& watched) const;
  void activate();
  // Lets libcurl run its timed work (connecting, resolving, a start) once
  // its timer is due.
  void runCurlTimer();
  bool collect();
  // Ends the exchange whose time-out fell due.
  void timeOut(std::uint64_t id);
  void finish(std::unique_ptr<Transfer> transfer, CURLcode result, bool timedOut = false);
  // The log line of a failed exchange; empty for one that did not fail.
  std::string failureLine(const Transfer& t, CURLcode result, bool timedOut) const;
  // Ends the exchange; the next pump lets a waiting one take its place.
  void drop(std::uint64_t id);
  // Runs `deliver(core, request)` on the main loop, unless the exchange was
  // cancelled or the client shut down meanwhile. A template, so the report
  // is held in the loop's one block, not in a block of its own inside it.
  // Any thread.
  template <class Deliver>
  void post(std::uint64_t id, Deliver deliver) {
    RunLoop::main().post([weak = weak_from_this(), id, deliver = std::move(deliver)]() mutable {
      auto core = weak.lock();
      if (!core || core->shutDown) return;
      auto it = core->live.find(id);
      if (it == core->live.end()) return;  // cancelled: silent
      std::shared_ptr<HTTPRequest> request = it->second;
      deliver(*core, request);
    });
  }
  // The easy handle of the exchange, every option set; false when libcurl
  // cannot make one. Any thread for a blocking exchange.
  bool setUp(Transfer& t);
  // Gives the exchange the header list of its lines: the shared one when it
  // can, else one of its own. False when libcurl cannot make one.
  bool setUpHeaders(Transfer& t);
  void releaseSharedHeaders();
  // Any thread.
  void countChanged(std::ptrdiff_t runningDelta, std::ptrdiff_t queuedDelta);

  static std::size_t onHeader(char* buffer, std::size_t size, std::size_t count, void* user);
  static std::size_t onWrite(char* buffer, std::size_t size, std::size_t count, void* user);
  static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow);
  static int onSocket(CURL*, curl_socket_t socket, int what, void* user, void*);
  static int onTimer(CURLM*, long milliseconds, void* user);
  // False when the second asking's headers are not those told.
  static bool endOfHeaders(Transfer& t);

  const Options options;

  // --- Main thread.
  std::unordered_map<std::uint64_t, std::shared_ptr<HTTPRequest>> live;
  // The entry of the last exchange reported, holding no request.
  std::unordered_map<std::uint64_t, std::shared_ptr<HTTPRequest>>::node_type spareLive;
  // Each exchange's time-out on the run loop while it is on the wire.
  std::unordered_map<std::uint64_t, RunLoop::WorkId> deadlines;
  // Tells the run loop (and so the UI driver) that exchanges are in flight.
  int busyProbe = 0;
  std::uint64_t nextId = 1;
  bool shutDown = false;

  // --- Network thread (the main thread's once it is joined).
  bool pumping = false;
  CURLM* multi = nullptr;
  // What libcurl asked to watch, through its socket callback: each socket
  // with the events it waits for (none while it waits for something else).
  // Changed under `lock`, so the main thread may read it.
  std::vector<pollfd> sockets;
  // When libcurl's timer falls due, in steady seconds; negative: not set.
  // libcurl's own steps (a connection attempt, happy eyeballs, the
  // resolver) count in real time whatever clock the run loop shows.
  double curlTimerDue = -1;
  bool curlTimerSet = false;
  std::deque<std::unique_ptr<Transfer>> pending;
  std::vector<std::unique_ptr<Transfer>> active;
  std::vector<CURL*> spareHandles;
  // The header list made for the lines of an earlier exchange: a call's
  // lines are the same every time, so exchanges with equal lines use this
  // one instead of making their own. Made again for other lines only when
  // no exchange uses it; asynchronous exchanges only.
  std::vector<std::string> sharedHeaderLines;
  curl_slist* sharedHeaderList = nullptr;
  std::size_t sharedHeaderUsers = 0;

  // --- Between the two, under `lock`.
  mutable std::mutex lock;
  std::vector<Order> inbox;
  // No order waits and no exchange is left: every report is posted.
  bool idle = true;
  bool stopping = false;
  std::condition_variable idleChanged;
  std::thread networkThread;
  // Written by the main thread to wake the network thread's poll.
  int wakeFd = -1;

  // Read from any thread, under `lock` (which the end of an exchange holds
  // while it posts the report).
  std::atomic<std::size_t> running{0};
  std::atomic<std::size_t> queued{0};
};

}  // namespace platform
