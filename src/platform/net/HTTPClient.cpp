#include "platform/net/HTTPClient.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"
#include "platform/net/CookieJar.h"
#include "platform/net/HTTPRequest.h"

namespace platform {
namespace {

double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// What poll() saw of a socket, in the words curl_multi_socket_action takes,
// so libcurl acts on it without polling the socket again. A hang-up or an
// error reads as readable (and writable): libcurl then reads or writes, and
// meets the end of the stream or the socket's error in its own terms; an
// error bit alone would fail the exchange with no cause.
int curlEvents(short revents) {
  int events = 0;
  if (revents & (POLLIN | POLLPRI | POLLHUP | POLLERR)) events |= CURL_CSELECT_IN;
  if (revents & (POLLOUT | POLLERR)) events |= CURL_CSELECT_OUT;
  if (revents & (POLLERR | POLLNVAL)) events |= CURL_CSELECT_ERR;
  return events;
}

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Header names are ASCII; no locale is needed to compare them.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

std::string_view trim(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

struct X509Free {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using Certificates = std::vector<std::unique_ptr<X509, X509Free>>;

Certificates loadAuthorities(const std::string& path) {
  Certificates out;
  BIO* bio = BIO_new_file(path.c_str(), "r");
  if (!bio) {
    log("trustedCAFile cannot be read: " + path);
    return out;
  }
  while (X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    out.emplace_back(certificate);
  }
  BIO_free(bio);
  ERR_clear_error();  // the end of the file reads as an error
  if (out.empty()) log("trustedCAFile holds no certificate: " + path);
  return out;
}

// What the certificate check saw of the server, for the log line of a
// failed exchange: the first certificate that failed and why, else the
// server's own certificate. Written and read on the thread of the exchange.
struct PeerNote {
  std::string subject;
  std::string issuer;
  std::string problem;
};
using PeerNoteHolder = std::shared_ptr<PeerNote>;

std::string nameText(const X509_NAME* name) {
  if (!name) return "?";
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) return "?";
  X509_NAME_print_ex(bio, name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  std::string text = length > 0 && data ? std::string(data, static_cast<std::size_t>(length)) : "?";
  BIO_free(bio);
  return text;
}

// The SSL context owns one reference to the exchange's note; the free
// function drops it with the context, which may outlive the exchange.
void freePeerNote(void*, void* pointer, CRYPTO_EX_DATA*, int, long, void*) {
  delete static_cast<PeerNoteHolder*>(pointer);
}

int peerNoteIndex() {
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, &freePeerNote);
  return index;
}

// Only looks: the verdict is OpenSSL's, passed on unchanged.
int notePeer(int verified, X509_STORE_CTX* store) {
  auto* ssl =
      static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  auto* holder =
      ssl ? static_cast<PeerNoteHolder*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), peerNoteIndex()))
          : nullptr;
  X509* certificate = X509_STORE_CTX_get_current_cert(store);
  if (!holder || !*holder || !certificate) return verified;
  PeerNote& note = **holder;
  if (!note.problem.empty()) return verified;  // the first failure tells most
  if (!verified) {
    note.problem = X509_verify_cert_error_string(X509_STORE_CTX_get_error(store));
  } else if (X509_STORE_CTX_get_error_depth(store) != 0) {
    return verified;
  }
  note.subject = nameText(X509_get_subject_name(certificate));
  note.issuer = nameText(X509_get_issuer_name(certificate));
  return verified;
}

struct TLSSetUp {
  const Certificates* authorities = nullptr;
  PeerNoteHolder note;
};

// Adds the extra authorities to the store curl has already filled with the
// system's and lets the exchange note the server's certificates; the
// verification itself stays curl's and OpenSSL's.
CURLcode setUpTLS(CURL*, void* sslContext, void* user) {
  auto* context = static_cast<SSL_CTX*>(sslContext);
  const auto& setUp = *static_cast<const TLSSetUp*>(user);
  if (setUp.authorities) {
    X509_STORE* store = SSL_CTX_get_cert_store(context);
    for (const auto& certificate : *setUp.authorities) {
      X509_STORE_add_cert(store, certificate.get());
    }
    ERR_clear_error();  // a certificate already in the store is not a failure
  }
  if (setUp.note && peerNoteIndex() >= 0) {
    auto holder = std::make_unique<PeerNoteHolder>(setUp.note);
    if (SSL_CTX_set_ex_data(context, peerNoteIndex(), holder.get()) == 1) {
      holder.release();  // owned by the context now
      SSL_CTX_set_verify(context, SSL_CTX_get_verify_mode(context), &notePeer);
    }
  }
  return CURLE_OK;
}

long errorCodeFor(CURLcode result, bool tooLarge) {
  switch (result) {
    case CURLE_UNSUPPORTED_PROTOCOL:
      return HTTPError::kUnsupportedURL;
    case CURLE_URL_MALFORMAT:
      return HTTPError::kBadURL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return HTTPError::kCannotFindHost;
    case CURLE_COULDNT_CONNECT:
      return HTTPError::kCannotConnectToHost;
    case CURLE_OPERATION_TIMEDOUT:
      return HTTPError::kTimedOut;
    case CURLE_TOO_MANY_REDIRECTS:
      return HTTPError::kHTTPTooManyRedirects;
    case CURLE_FILESIZE_EXCEEDED:
      return HTTPError::kDataLengthExceedsMaximum;
    case CURLE_WRITE_ERROR:
      return tooLarge ? HTTPError::kDataLengthExceedsMaximum : HTTPError::kUnknown;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      return HTTPError::kServerCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_SHUTDOWN_FAILED:
      return HTTPError::kSecureConnectionFailed;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
      return HTTPError::kNetworkConnectionLost;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_BAD_CONTENT_ENCODING:
      return HTTPError::kBadServerResponse;
    default:
      return HTTPError::kUnknown;
  }
}

bool isFollowedRedirect(int status, const HTTPRequest::Headers& headers) {
  if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) {
    return false;
  }
  return std::any_of(headers.begin(), headers.end(),
                     [](const auto& h) { return equalsIgnoringCase(h.first, "location"); });
}

// Loopback never goes through a proxy named in the environment; the rest of
// the environment's no_proxy list is kept.
// "a request to ADDRESS in flight", one per exchange, for the UI driver's
// report of a busy loop; addresses as log lines show them.
template <class Live>
std::string describeLive(const Live& live) {
  std::string text;
  for (const auto& [id, request] : live) {
    if (!text.empty()) text += "; ";
    const auto url = NSURL::URLWithString(request->url());
    text += "a request to " + (url ? url->stringForLog() : std::string("an unreadable address")) +
            " in flight";
  }
  return text;
}

std::string noProxyList() {
  std::string list = "localhost,127.0.0.1,::1";
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    if (const char* value = std::getenv(name); value && *value) {
      list += ",";
      list += value;
      break;
    }
  }
  return list;
}

// What the client reads from the settings when it is made.
struct Options {
  std::shared_ptr<CookieJar> jar;
  std::uint64_t maxReplyBytes = HTTPClient::kDefaultMaxReplyBytes;
  Certificates authorities;
  std::string pinnedPublicKey;
  std::string userAgent;
  std::string noProxy;
};

// FNV-1a: enough to tell a repeated body from another one.
constexpr std::uint64_t kDigestStart = 14695981039346656037ull;
std::uint64_t digestOf(std::uint64_t digest, std::string_view bytes) {
  for (unsigned char c : bytes) {
    digest ^= c;
    digest *= 1099511628211ull;
  }
  return digest;
}

// The request as the exchange sees it: copied when the exchange starts, so
// libcurl never touches the request object.
struct Outgoing {
  std::uint64_t id = 0;
  std::string url;
  std::string method;
  std::vector<std::string> headerLines;
  std::string body;
  double timeOut = HTTPRequest::kDefaultTimeOutSeconds;
  bool repeatable = true;
  bool wantsHeaders = false;
  bool wantsChunks = false;
  bool wantsUploadProgress = false;
  bool wantsDownloadProgress = false;
};

}  // namespace

struct HTTPClient::Core : std::enable_shared_from_this<HTTPClient::Core> {
  using Delivery = std::function<void(Core&, const std::shared_ptr<HTTPRequest>&)>;

  // One exchange, driven from the main loop (or on the caller's thread in
  // blocking mode).
  struct Transfer {
    Transfer(Outgoing o, Core& c, bool async) : out(std::move(o)), core(c), posts(async) {}
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
      if (deadline) RunLoop::main().cancel(deadline);
      // A few handles are kept for the next exchanges, as a caller of the
      // easy interface would keep its one handle.
      if (easy && posts && core.spareHandles.size() < kMaxConcurrentExchanges) {
        core.spareHandles.push_back(easy);
      } else if (easy) {
        curl_easy_cleanup(easy);
      }
      curl_slist_free_all(headerList);
    }

    Outgoing out;
    Core& core;
    bool posts;  // false in blocking mode: nothing goes to the main loop
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    // The time-out, scheduled on the run loop (so on its clock) while the
    // exchange is on the wire.
    RunLoop::WorkId deadline = 0;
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
    TLSSetUp tls;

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
    std::uint64_t toldDigest = kDigestStart;
    std::uint64_t repeatedDigest = kDigestStart;

    bool asksAgainAfter(CURLcode result) const {
      const bool cutShort = result == CURLE_PARTIAL_FILE || result == CURLE_RECV_ERROR;
      return cutShort && out.repeatable && !askedAgain && !tooLarge && (status != 0 || received);
    }
    // The reply so far is forgotten; what was told is kept to hold the
    // second asking to it.
    void prepareToAskAgain(CURLcode result) {
      askedAgain = true;
      drop = result;
      status = 0;
      headers.clear();
      setCookie.clear();
      expected = -1;
      finalHeaders = false;
      data.clear();
      received = 0;
      errorBuffer[0] = '\0';
      curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    }
    // How the exchange ends, after asking again or not.
    CURLcode outcome(CURLcode result) {
      if (!askedAgain || tooLarge || result == CURLE_OPERATION_TIMEDOUT) return result;
      if (result == CURLE_OK && received >= told) return result;
      errorBuffer[0] = '\0';  // the second asking's words, not the drop's
      return drop;
    }
  };

  explicit Core(Options o) : options(std::move(o)) {}

  Outgoing prepare(HTTPRequest& request, bool async);
  void deliverFinal(std::uint64_t id, std::optional<HTTPError> error, int status,
                    HTTPRequest::Headers headers, std::int64_t expected, std::string data);

  // Moves every exchange on: hands libcurl what the wait saw of its
  // sockets (`polled`, as poll() left them), runs libcurl's timer when it
  // is due, starts what fits and posts the reports of the finished ones.
  void pump(std::span<const pollfd> polled = {});
  // The poll source's half before the loop waits: the sockets libcurl asked
  // to watch, and the longest wait its timer allows (real seconds;
  // negative: none).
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
  // Ends the exchange; with `refill`, a waiting one takes its place at once.
  void drop(std::uint64_t id, bool refill = true);
  void post(std::uint64_t id, Delivery deliver);
  bool setUp(Transfer& t);
  void countChanged(std::ptrdiff_t runningDelta, std::ptrdiff_t queuedDelta);

  static std::size_t onHeader(char* buffer, std::size_t size, std::size_t count, void* user);
  static std::size_t onWrite(char* buffer, std::size_t size, std::size_t count, void* user);
  static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow);
  static int onSocket(CURL*, curl_socket_t socket, int what, void* user, void*);
  static int onTimer(CURLM*, long milliseconds, void* user);
  // False when the second asking's headers are not those told.
  static bool endOfHeaders(Transfer& t);

  const Options options;

  std::unordered_map<std::uint64_t, std::shared_ptr<HTTPRequest>> live;
  // Tells the run loop (and so the UI driver) that exchanges are in flight.
  int busyProbe = 0;
  // The run loop's wait watches libcurl's sockets through this source.
  int pollSource = 0;
  std::uint64_t nextId = 1;
  bool shutDown = false;
  bool pumping = false;

  CURLM* multi = nullptr;
  // What libcurl asked to watch, through its socket callback: each socket
  // with the events it waits for (none while it waits for something else).
  std::vector<pollfd> sockets;
  // When libcurl's timer falls due, in steady seconds; negative: not set.
  // libcurl's own steps (a connection attempt, happy eyeballs, the
  // resolver) count in real time whatever clock the run loop shows.
  double curlTimerDue = -1;
  bool curlTimerSet = false;
  std::deque<std::unique_ptr<Transfer>> pending;
  std::vector<std::unique_ptr<Transfer>> active;
  std::vector<CURL*> spareHandles;

  // Read from any thread.
  std::atomic<std::size_t> running{0};
  std::atomic<std::size_t> queued{0};
};

// ---------------------------------------------------------------------------
// Main thread

Outgoing HTTPClient::Core::prepare(HTTPRequest& request, bool async) {
  Outgoing out;
  out.id = nextId++;
  out.url = request.url();
  out.method = request.requestMethod();
  out.timeOut = request.timeOutSeconds();
  out.repeatable = request.isRepeatable();
  auto [body, contentType] = request.encodedBody();
  out.body = std::move(body);
  bool hasContentType = false;
  bool hasCookie = false;
  for (const auto& [name, value] : request.requestHeaders()) {
    hasContentType = hasContentType || equalsIgnoringCase(name, "content-type");
    hasCookie = hasCookie || equalsIgnoringCase(name, "cookie");
    out.headerLines.push_back(name + ": " + value);
  }
  if (!hasContentType && !contentType.empty()) {
    out.headerLines.push_back("Content-Type: " + contentType);
  }
  // The Cookie header is fixed now: clearing the jar later does not reach
  // an exchange that has already started.
  if (!hasCookie && options.jar) {
    std::string cookies = options.jar->cookieHeaderForURL(out.url);
    if (!cookies.empty()) out.headerLines.push_back("Cookie: " + cookies);
  }
  // No "100 Continue" round trip: the servers we talk to read the body anyway.
  out.headerLines.emplace_back("Expect:");
  if (async) {
    out.wantsHeaders = static_cast<bool>(request.headersReceived_);
    out.wantsChunks = static_cast<bool>(request.dataReceived_);
    out.wantsUploadProgress = static_cast<bool>(request.uploadProgress_);
    out.wantsDownloadProgress = static_cast<bool>(request.downloadProgress_);
  }
  return out;
}

void HTTPClient::Core::deliverFinal(std::uint64_t id, std::optional<HTTPError> error, int status,
                                    HTTPRequest::Headers headers, std::int64_t expected,
                                    std::string data) {
  auto it = live.find(id);
  if (it == live.end()) return;
  std::shared_ptr<HTTPRequest> request = std::move(it->second);
  live.erase(it);
  HTTPRequest& r = *request;
  if (status) r.status_ = status;
  if (!headers.empty()) r.responseHeaders_ = std::move(headers);
  if (expected >= 0) r.expectedLength_ = expected;
  r.data_ = std::move(data);
  r.error_ = std::move(error);
  r.state_ = r.error_ ? HTTPRequest::State::Failed : HTTPRequest::State::Finished;
  auto block = r.error_ ? std::move(r.failed_) : std::move(r.completion_);
  r.dropBlocks();
  std::move(block)(r);
}

// ---------------------------------------------------------------------------
// Driving the exchanges (main thread)

void HTTPClient::Core::post(std::uint64_t id, Delivery deliver) {
  RunLoop::main().post([weak = weak_from_this(), id, deliver = std::move(deliver)] {
    auto core = weak.lock();
    if (!core || core->shutDown) return;
    auto it = core->live.find(id);
    if (it == core->live.end()) return;  // cancelled: silent
    std::shared_ptr<HTTPRequest> request = it->second;
    deliver(*core, request);
  });
}

void HTTPClient::Core::countChanged(std::ptrdiff_t runningDelta, std::ptrdiff_t queuedDelta) {
  running += static_cast<std::size_t>(runningDelta);
  queued += static_cast<std::size_t>(queuedDelta);
}

void HTTPClient::Core::pump(std::span<const pollfd> polled) {
  if (pumping || !multi) return;
  pumping = true;
  int stillRunning = 0;
  for (const pollfd& seen : polled) {
    const int events = curlEvents(seen.revents);
    // An earlier action of this pass may have ended the socket.
    const bool watched = std::any_of(sockets.begin(), sockets.end(),
                                     [&](const pollfd& s) { return s.fd == seen.fd; });
    if (events && watched) curl_multi_socket_action(multi, seen.fd, events, &stillRunning);
  }
  for (;;) {
    activate();
    runCurlTimer();
    if (!collect() || pending.empty()) break;  // else start the next ones at once
  }
  pumping = false;
}

double HTTPClient::Core::watchSockets(std::vector<pollfd>& watched) const {
  for (const pollfd& socket : sockets) {
    if (socket.events) watched.push_back(socket);
  }
  return curlTimerDue < 0 ? -1 : std::max(0.0, curlTimerDue - steadySeconds());
}

void HTTPClient::Core::runCurlTimer() {
  if (curlTimerDue < 0 || steadySeconds() < curlTimerDue) return;
  curlTimerDue = -1;
  curlTimerSet = false;
  int stillRunning = 0;
  curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &stillRunning);
  // libcurl tells a new time only when it differs from the last it told; a
  // timer it found not quite due yet stays as it was, so ask.
  if (!curlTimerSet) {
    long milliseconds = -1;
    curl_multi_timeout(multi, &milliseconds);
    if (milliseconds >= 0)
      curlTimerDue = steadySeconds() + static_cast<double>(milliseconds) / 1000;
  }
}

int HTTPClient::Core::onSocket(CURL*, curl_socket_t socket, int what, void* user, void*) {
  auto& sockets = static_cast<Core*>(user)->sockets;
  auto it = std::find_if(sockets.begin(), sockets.end(),
                         [socket](const pollfd& s) { return s.fd == socket; });
  if (what == CURL_POLL_REMOVE) {
    if (it != sockets.end()) sockets.erase(it);
    return 0;
  }
  short events = 0;
  if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) events |= POLLIN;
  if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) events |= POLLOUT;
  if (it == sockets.end()) {
    sockets.push_back({socket, events, 0});
  } else {
    it->events = events;
  }
  return 0;
}

int HTTPClient::Core::onTimer(CURLM*, long milliseconds, void* user) {
  auto& core = *static_cast<Core*>(user);
  core.curlTimerSet = true;
  core.curlTimerDue =
      milliseconds < 0 ? -1 : steadySeconds() + static_cast<double>(milliseconds) / 1000;
  return 0;
}

void HTTPClient::Core::activate() {
  while (active.size() < kMaxConcurrentExchanges && !pending.empty()) {
    std::unique_ptr<Transfer> t = std::move(pending.front());
    pending.pop_front();
    countChanged(+1, -1);
    if (!setUp(*t) || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
      finish(std::move(t), CURLE_FAILED_INIT);
      continue;
    }
    // On the loop's clock, so a test's manual clock moves it like any timer.
    t->deadline = RunLoop::main().schedule(t->out.timeOut,
                                           weakBind(shared_from_this(), &Core::timeOut, t->out.id));
    active.push_back(std::move(t));
  }
}

bool HTTPClient::Core::collect() {
  bool any = false;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    CURLcode result = message->data.result;
    auto it = std::find_if(active.begin(), active.end(),
                           [easy](const auto& t) { return t->easy == easy; });
    if (it == active.end()) continue;
    curl_multi_remove_handle(multi, easy);
    if ((*it)->asksAgainAfter(result)) {
      (*it)->prepareToAskAgain(result);
      if (curl_multi_add_handle(multi, easy) == CURLM_OK) continue;
    }
    std::unique_ptr<Transfer> t = std::move(*it);
    active.erase(it);
    finish(std::move(t), result);
    any = true;
  }
  return any;
}

void HTTPClient::Core::timeOut(std::uint64_t id) {
  auto it =
      std::find_if(active.begin(), active.end(), [id](const auto& t) { return t->out.id == id; });
  if (it == active.end()) return;
  std::unique_ptr<Transfer> t = std::move(*it);
  active.erase(it);
  t->deadline = 0;  // it is running now
  curl_multi_remove_handle(multi, t->easy);
  finish(std::move(t), CURLE_OPERATION_TIMEDOUT, true);
  pump();
}

void HTTPClient::Core::finish(std::unique_ptr<Transfer> t, CURLcode result, bool timedOut) {
  if (!timedOut) result = t->outcome(result);
  std::optional<HTTPError> error;
  if (timedOut) {
    error = HTTPError::withCode(HTTPError::kTimedOut);
  } else if (result != CURLE_OK) {
    error = HTTPError::withCode(errorCodeFor(result, t->tooLarge),
                                t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(result));
  }
  if (error) {
    t->data.clear();  // a failed exchange has no reply, not half of one
  } else {
    // The last progress report always reaches the caller, at its final value.
    const auto size = static_cast<curl_off_t>(t->out.body.size());
    if (t->out.wantsUploadProgress && size > 0 && t->lastUpload != size) {
      post(t->out.id, [size](Core&, const std::shared_ptr<HTTPRequest>& r) {
        auto block = r->uploadProgress_;
        if (block) block(*r, static_cast<std::uint64_t>(size), static_cast<std::uint64_t>(size));
      });
    }
  }
  Delivery deliver = [error = std::move(error), status = t->status, headers = std::move(t->headers),
                      expected = t->expected, data = std::move(t->data),
                      line = failureLine(*t, result, timedOut)](
                         Core& core, const std::shared_ptr<HTTPRequest>& r) mutable {
    // Logged as it is reported, so a cancelled exchange leaves no line.
    if (!line.empty()) log(line);
    core.deliverFinal(r->exchangeId_, std::move(error), status, std::move(headers), expected,
                      std::move(data));
  };
  const std::uint64_t id = t->out.id;
  t.reset();
  post(id, std::move(deliver));
  countChanged(-1, 0);
}

std::string HTTPClient::Core::failureLine(const Transfer& t, CURLcode result, bool timedOut) const {
  std::string cause;
  auto certificate = [&t](std::string_view what) {
    const PeerNote note = t.tls.note ? *t.tls.note : PeerNote{};
    std::string text(what);
    if (!note.problem.empty()) {
      text += " (" + note.problem + ")";
    } else if (t.errorBuffer[0]) {
      text += std::string(" (") + t.errorBuffer + ")";
    }
    if (!note.subject.empty()) {
      text += ": subject \"" + note.subject + "\", issuer \"" + note.issuer + "\"";
    }
    return text;
  };
  if (timedOut || result == CURLE_OPERATION_TIMEDOUT) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", t.out.timeOut);
    cause = std::string("time-out after ") + seconds + " s";
  } else if (result == CURLE_OK) {
    if (t.status < 400) return {};
    cause = "HTTP status " + std::to_string(t.status);
  } else if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    cause = "reply too large (over " + std::to_string(options.maxReplyBytes) + " bytes)";
  } else {
    long osError = 0;
    if (t.easy) curl_easy_getinfo(t.easy, CURLINFO_OS_ERRNO, &osError);
    switch (result) {
      case CURLE_COULDNT_RESOLVE_HOST:
        cause = "name not resolved";
        break;
      case CURLE_COULDNT_RESOLVE_PROXY:
        cause = "proxy name not resolved";
        break;
      case CURLE_COULDNT_CONNECT:
        if (osError == ECONNREFUSED) {
          cause = "connection refused";
        } else {
          cause = "cannot connect";
          if (osError) cause += std::string(": ") + std::strerror(static_cast<int>(osError));
        }
        break;
      case CURLE_PEER_FAILED_VERIFICATION:
        cause = certificate("certificate not trusted");
        break;
      case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        cause = certificate("pinned key mismatch");
        break;
      case CURLE_SSL_CACERT_BADFILE:
        cause = "the trusted certificate authorities cannot be read";
        break;
      case CURLE_UNSUPPORTED_PROTOCOL:
        cause = "not an http or https address";
        break;
      case CURLE_TOO_MANY_REDIRECTS:
        cause = "more than " + std::to_string(kMaxRedirects) + " redirects";
        break;
      case CURLE_GOT_NOTHING:
        cause = "connection closed with no reply";
        break;
      case CURLE_RECV_ERROR:
      case CURLE_SEND_ERROR:
      case CURLE_PARTIAL_FILE:
        cause = "connection lost before the reply was complete";
        break;
      default:
        // curl's own words for the code: they never carry the address's query.
        cause = errorCodeFor(result, false) == HTTPError::kSecureConnectionFailed
                    ? certificate("secure connection failed")
                    : std::string(curl_easy_strerror(result));
        break;
    }
  }
  return "exchange failed: " + t.out.method + " " + addressForLog(t.out.url) + ": " + cause;
}

void HTTPClient::Core::drop(std::uint64_t id, bool refill) {
  auto waiting =
      std::find_if(pending.begin(), pending.end(), [id](const auto& t) { return t->out.id == id; });
  if (waiting != pending.end()) {
    pending.erase(waiting);
    countChanged(0, -1);
    return;
  }
  auto it =
      std::find_if(active.begin(), active.end(), [id](const auto& t) { return t->out.id == id; });
  if (it == active.end()) return;  // already finished; its report is dropped when it runs
  curl_multi_remove_handle(multi, (*it)->easy);
  active.erase(it);
  countChanged(-1, 0);
  if (refill) pump();
}

bool HTTPClient::Core::setUp(Transfer& t) {
  if (t.posts && !spareHandles.empty()) {
    t.easy = spareHandles.back();
    spareHandles.pop_back();
    curl_easy_reset(t.easy);
  } else {
    t.easy = curl_easy_init();
  }
  if (!t.easy) return false;
  CURL* e = t.easy;
  curl_easy_setopt(e, CURLOPT_URL, t.out.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  t.tls.authorities = options.authorities.empty() ? nullptr : &options.authorities;
  t.tls.note = std::make_shared<PeerNote>();
  curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &setUpTLS);
  curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &t.tls);
  if (!options.pinnedPublicKey.empty()) {
    curl_easy_setopt(e, CURLOPT_PINNEDPUBLICKEY, options.pinnedPublicKey.c_str());
  }
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxReplyBytes));
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_NOPROXY, options.noProxy.c_str());
  curl_easy_setopt(e, CURLOPT_USERAGENT, options.userAgent.c_str());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  if (t.out.wantsUploadProgress) {
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  }
  for (const auto& line : t.out.headerLines) {
    curl_slist* grown = curl_slist_append(t.headerList, line.c_str());
    if (!grown) return false;
    t.headerList = grown;
  }
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
  // libcurl sends a request again, on a new connection, when a reused
  // connection dies before any byte of the reply came: the common case of
  // a server that closed an idle kept-alive connection, and harmless for a
  // read. But the connection may also have died after the server read the
  // request and acted on it, and a payment must not go out twice. libcurl
  // has no switch for that retry; it only makes it for a reused connection,
  // so a request that is not repeatable always opens its own. Its loss is
  // then a failure the caller sees, and the caller decides what follows.
  // That covers the first leg only: a redirect's next leg may ride any
  // kept-alive connection, and after a 307 or 308 it carries the body
  // again. So such a request is not redirected; the redirect is its reply.
  if (!t.out.repeatable) {
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  }

  const std::string& method = t.out.method;
  const bool hasBody = !t.out.body.empty();
  if (method == "GET" && !hasBody) {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else {
    if (method == "POST" || hasBody) {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.out.body.data());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.out.body.size()));
    }
    if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  return true;
}

std::size_t HTTPClient::Core::onHeader(char* buffer, std::size_t size, std::size_t count,
                                       void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  std::string_view line(buffer, length);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    // A new reply in the chain (after a redirect or "100 Continue").
    auto space = line.find(' ');
    t.status = space == std::string_view::npos
                   ? 0
                   : std::atoi(std::string(line.substr(space + 1)).c_str());
    t.headers.clear();
    t.setCookie.clear();
    t.expected = -1;
    return length;
  }
  if (line.empty()) return endOfHeaders(t) ? length : 0;
  auto colon = line.find(':');
  if (colon == std::string_view::npos) return length;
  std::string name(trim(line.substr(0, colon)));
  std::string value(trim(line.substr(colon + 1)));
  if (equalsIgnoringCase(name, "set-cookie")) t.setCookie.push_back(value);
  if (equalsIgnoringCase(name, "content-length")) {
    char* end = nullptr;
    long long n = std::strtoll(value.c_str(), &end, 10);
    if (end && *end == '\0' && n >= 0) t.expected = n;
  }
  t.headers.emplace_back(std::move(name), std::move(value));
  return length;
}

bool HTTPClient::Core::endOfHeaders(Transfer& t) {
  if (!t.setCookie.empty() && t.core.options.jar) {
    char* url = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &url);
    if (url) t.core.options.jar->setCookiesFromResponse(url, t.setCookie);
  }
  if (t.status < 200 || (t.out.repeatable && isFollowedRedirect(t.status, t.headers))) return true;
  t.finalHeaders = true;
  if (t.toldHeaders) {
    return t.status == t.toldStatus && t.expected == t.toldExpected;  // told already
  }
  // A body of announced length goes into one block of that length: grown by
  // doubling, a large reply would hold up to twice its size for as long as
  // its request lives.
  if (t.expected > 0 && !t.out.wantsChunks &&
      static_cast<std::uint64_t>(t.expected) <= t.core.options.maxReplyBytes) {
    t.data.reserve(static_cast<std::size_t>(t.expected));
  }
  // The caller hears of this reply through any of its blocks.
  if (t.posts && (t.out.wantsHeaders || t.out.wantsChunks || t.out.wantsDownloadProgress)) {
    t.toldHeaders = true;
    t.toldStatus = t.status;
    t.toldExpected = t.expected;
  }
  if (t.posts && t.out.wantsHeaders) {
    t.core.post(t.out.id, [status = t.status, headers = t.headers, expected = t.expected](
                              Core&, const std::shared_ptr<HTTPRequest>& r) {
      r->status_ = status;
      r->responseHeaders_ = headers;
      r->expectedLength_ = expected;
      auto block = r->headersReceived_;
      if (block) block(*r);
    });
  }
  return true;
}

std::size_t HTTPClient::Core::onWrite(char* buffer, std::size_t size, std::size_t count,
                                      void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  if (t.received + length > t.core.options.maxReplyBytes) {
    t.tooLarge = true;
    return 0;  // fails the exchange with a write error
  }
  const std::uint64_t offset = t.received;
  t.received += length;
  const bool streams = t.posts && t.out.wantsChunks;
  std::string_view fresh(buffer, length);
  if (offset < t.told) {
    // The second asking repeats what was told: it is held to it, not told again.
    const auto repeated =
        static_cast<std::size_t>(std::min<std::uint64_t>(length, t.told - offset));
    if (streams) {
      t.repeatedDigest = digestOf(t.repeatedDigest, fresh.substr(0, repeated));
      if (offset + repeated == t.told && t.repeatedDigest != t.toldDigest) return 0;
    }
    fresh.remove_prefix(repeated);
  }
  if (streams) {
    if (!fresh.empty()) {
      t.toldDigest = digestOf(t.toldDigest, fresh);
      t.core.post(t.out.id,
                  [chunk = std::string(fresh)](Core&, const std::shared_ptr<HTTPRequest>& r) {
                    auto block = r->dataReceived_;
                    if (block) block(*r, chunk);
                  });
    }
  } else {
    t.data.append(buffer, length);
  }
  if (t.posts && t.out.wantsDownloadProgress && t.received > t.told) {
    t.core.post(t.out.id, [received = t.received, expected = t.expected](
                              Core&, const std::shared_ptr<HTTPRequest>& r) {
      auto block = r->downloadProgress_;
      if (block) block(*r, received, expected);
    });
  }
  if (t.posts && (t.out.wantsChunks || t.out.wantsDownloadProgress)) {
    t.told = std::max(t.told, t.received);
  }
  return length;
}

int HTTPClient::Core::onProgress(void* user, curl_off_t, curl_off_t, curl_off_t ultotal,
                                 curl_off_t ulnow) {
  auto& t = *static_cast<Transfer*>(user);
  // Past the last report only: a second asking sends the body again.
  if (t.posts && ultotal > 0 && ulnow > t.lastUpload) {
    t.lastUpload = ulnow;
    t.core.post(t.out.id, [ulnow, ultotal](Core&, const std::shared_ptr<HTTPRequest>& r) {
      auto block = r->uploadProgress_;
      if (block) {
        block(*r, static_cast<std::uint64_t>(ulnow), static_cast<std::uint64_t>(ultotal));
      }
    });
  }
  return 0;
}

// ---------------------------------------------------------------------------
// HTTPClient

std::shared_ptr<HTTPClient> HTTPClient::shared() {
  static SharedObject<HTTPClient> slot({
      .stage = SharedObjectStage::Service,
      .make = [] { return create(CookieJar::shared()); },
      // Someone may still hold the client (a download under way): its
      // exchanges end now, while the run loop it reports to still exists.
      .willEnd = [](HTTPClient& client) { client.shutdown(); },
  });
  return slot.get();
}

std::string HTTPClient::addressForLog(std::string_view url) {
  const auto address = NSURL::URLWithString(url);
  return address ? address->stringForLog() : std::string("(not an address)");
}

std::shared_ptr<HTTPClient> HTTPClient::create(std::shared_ptr<CookieJar> jar) {
  return std::make_shared<HTTPClient>(Token{}, std::move(jar));
}

HTTPClient::HTTPClient(Token, std::shared_ptr<CookieJar> jar) {
  initCurlOnce();
  (void)RunLoop::main();  // the loop belongs to the thread that makes the first client
  Options options;
  options.jar = jar ? std::move(jar) : CookieJar::shared();
  const Settings& settings = Settings::shared();
  if (auto limit = settings.number(kMaxReplyBytesSetting); limit && *limit > 0) {
    options.maxReplyBytes = static_cast<std::uint64_t>(*limit);
  }
  if (auto file = settings.text(kTrustedCAFileSetting); file && !file->empty()) {
    options.authorities = loadAuthorities(*file);
  }
  if (auto pin = settings.text(kPinnedPublicKeySetting); pin && !pin->empty()) {
    options.pinnedPublicKey = *pin;
  }
  options.userAgent = "Talvenor/" + AppFolders::shortVersion();
  options.noProxy = noProxyList();

  core_ = std::make_shared<Core>(std::move(options));
  core_->multi = curl_multi_init();
  // libcurl says which sockets to watch and when its timer is due; the
  // loop's one poll watches them and hands what it saw to libcurl.
  curl_multi_setopt(core_->multi, CURLMOPT_SOCKETFUNCTION, &Core::onSocket);
  curl_multi_setopt(core_->multi, CURLMOPT_SOCKETDATA, core_.get());
  curl_multi_setopt(core_->multi, CURLMOPT_TIMERFUNCTION, &Core::onTimer);
  curl_multi_setopt(core_->multi, CURLMOPT_TIMERDATA, core_.get());
  // The loop's wait watches the sockets and runs libcurl when they are
  // ready: no thread of the client's own, so no hand-over between threads
  // on the way out or on the way back.
  core_->pollSource = RunLoop::main().addPollSource({
      .prepare = weakBindOr(-1.0, core_,
                            [](const Core& c, std::vector<pollfd>& fds) {
                              return c.shutDown ? -1.0 : c.watchSockets(fds);
                            }),
      .dispatch = weakBind(core_, [](Core& c, std::span<const pollfd> polled) { c.pump(polled); }),
  });
}

HTTPClient::~HTTPClient() {
  shutdown();
}

void HTTPClient::start(const std::shared_ptr<HTTPRequest>& request) {
  if (!request || request->state_ == HTTPRequest::State::Running) return;
  Core& core = *core_;
  if (core.shutDown) {
    log("HTTP client is shut down; request not started");
    return;
  }
  Outgoing out = core.prepare(*request, true);
  request->resetReply();
  request->state_ = HTTPRequest::State::Running;
  request->client_ = weak_from_this();
  request->exchangeId_ = out.id;
  core.live[out.id] = request;
  auto& loop = RunLoop::main();
  if (!core.busyProbe || !loop.hasBusyProbe(core.busyProbe)) {
    core.busyProbe = loop.addBusyProbe(
        weakBindOr(false, core_, [](const Core& c) { return !c.live.empty(); }),
        weakBindOr(std::string(), core_, [](const Core& c) { return describeLive(c.live); }));
  }
  core.pending.push_back(std::make_unique<Core::Transfer>(std::move(out), core, true));
  core.countChanged(0, +1);
  // On the wire at once when there is room; the loop's wait then watches
  // for the reply.
  core.pump();
}

void HTTPClient::startSynchronous(HTTPRequest& request) {
  if (request.state_ == HTTPRequest::State::Running) return;
  Core& core = *core_;
  Core::Transfer t(core.prepare(request, false), core, false);
  request.resetReply();
  request.state_ = HTTPRequest::State::Running;
  request.client_.reset();
  CURLcode result = CURLE_FAILED_INIT;
  if (core.setUp(t)) {
    // The caller's thread is blocked, so the run loop's clock cannot be the
    // judge here: real time is.
    const double deadline = steadySeconds() + t.out.timeOut;
    curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, static_cast<long>(t.out.timeOut * 1000));
    result = curl_easy_perform(t.easy);
    if (t.asksAgainAfter(result) && steadySeconds() < deadline) {
      t.prepareToAskAgain(result);
      const double left = deadline - steadySeconds();
      curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(left * 1000)));
      result = t.outcome(curl_easy_perform(t.easy));
    }
  }
  request.status_ = t.status;
  request.responseHeaders_ = std::move(t.headers);
  request.expectedLength_ = t.expected;
  request.data_ = result == CURLE_OK ? std::move(t.data) : std::string();
  if (result == CURLE_OK) {
    request.error_.reset();
    request.state_ = HTTPRequest::State::Finished;
  } else {
    long code = result == CURLE_OPERATION_TIMEDOUT ? HTTPError::kTimedOut
                                                   : errorCodeFor(result, t.tooLarge);
    request.error_ = HTTPError::withCode(code, t.errorBuffer);
    request.state_ = HTTPRequest::State::Failed;
  }
  if (auto line = core.failureLine(t, result, false); !line.empty()) log(line);
}

void HTTPClient::cancel(HTTPRequest& request) {
  if (request.state_ != HTTPRequest::State::Running) return;
  Core& core = *core_;
  request.state_ = HTTPRequest::State::Cancelled;
  request.dropBlocks();
  const std::uint64_t id = request.exchangeId_;
  // Erasing last: the map may hold the last reference to the request.
  auto keep = core.live.find(id);
  std::shared_ptr<HTTPRequest> holder;
  if (keep != core.live.end()) {
    holder = std::move(keep->second);
    core.live.erase(keep);
  }
  core.drop(id);
}

void HTTPClient::cancelAll() {
  Core& core = *core_;
  auto live = std::move(core.live);
  core.live.clear();
  for (const auto& [id, request] : live) {
    request->state_ = HTTPRequest::State::Cancelled;
    request->dropBlocks();
  }
  // Every one goes before any waiting one could take a freed place.
  for (const auto& [id, request] : live) core.drop(id, false);
  core.pump();
}

const std::shared_ptr<CookieJar>& HTTPClient::cookieJar() const {
  return core_->options.jar;
}

std::size_t HTTPClient::runningCount() const {
  return core_->running.load();
}

std::size_t HTTPClient::queuedCount() const {
  return core_->queued.load();
}

bool HTTPClient::waitUntilIdleForTesting(double timeout) {
  Core& core = *core_;
  const double deadline = steadySeconds() + std::max(0.0, timeout);
  std::vector<pollfd> watched;
  for (;;) {
    core.pump(watched);
    if (core.shutDown || (core.active.empty() && core.pending.empty())) return true;
    const double left = deadline - steadySeconds();
    if (left <= 0) return false;
    watched.clear();
    const double limit = core.watchSockets(watched);
    const double wait = limit < 0 ? left : std::min(left, limit);
    if (::poll(watched.data(), watched.size(), static_cast<int>(std::ceil(wait * 1000))) < 0) {
      watched.clear();  // interrupted: nothing seen
    }
  }
}

std::vector<int> HTTPClient::watchedSocketsForTesting() const {
  std::vector<pollfd> watched;
  core_->watchSockets(watched);
  std::vector<int> sockets;
  for (const pollfd& socket : watched) sockets.push_back(socket.fd);
  return sockets;
}

void HTTPClient::shutdown() {
  Core& core = *core_;
  if (core.shutDown) return;
  core.shutDown = true;
  auto& loop = RunLoop::main();
  if (core.busyProbe) loop.removeBusyProbe(core.busyProbe);
  loop.removePollSource(core.pollSource);
  for (auto& t : core.active) curl_multi_remove_handle(core.multi, t->easy);
  core.active.clear();
  core.pending.clear();
  for (CURL* easy : core.spareHandles) curl_easy_cleanup(easy);
  core.spareHandles.clear();
  core.running = 0;
  core.queued = 0;
  curl_multi_cleanup(core.multi);
  core.multi = nullptr;
  core.sockets.clear();
  core.curlTimerDue = -1;
  auto live = std::move(core.live);
  core.live.clear();
  for (const auto& [id, request] : live) {
    request->state_ = HTTPRequest::State::Cancelled;
    request->dropBlocks();
  }
}

}  // namespace platform
