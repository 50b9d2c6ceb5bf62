#include "platform/net/HTTPClient.h"

#include <curl/curl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"
#include "platform/net/CookieJar.h"
#include "platform/net/HTTPClientCore.h"
#include "platform/net/HTTPRequest.h"

namespace platform {
namespace {

using namespace httpclient;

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

// Loopback never goes through a proxy named in the environment; the rest of
// the environment's no_proxy list is kept.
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

}  // namespace

using namespace httpclient;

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
  // The caller's lines, then the content type, the cookies and "Expect:".
  out.headerLines.reserve(request.requestHeaders().size() + 3);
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
  disarmDeadline(id);
  std::shared_ptr<HTTPRequest> request = std::move(it->second);
  // Its entry is kept for the next exchange to take.
  if (spareLive) {
    live.erase(it);
  } else {
    spareLive = live.extract(it);
  }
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

void HTTPClient::Core::send(std::vector<Order> orders) {
  {
    std::lock_guard guard(lock);
    if (stopping) return;
    for (Order& order : orders) inbox.push_back(std::move(order));
    idle = false;
    if (!networkThread.joinable()) {
      wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
      networkThread = std::thread([this] { runNetworkThread(); });
    }
  }
  const std::uint64_t one = 1;
  if (wakeFd >= 0) (void)!::write(wakeFd, &one, sizeof one);
}

void HTTPClient::Core::armDeadline(std::uint64_t id, double seconds) {
  // On the loop's clock, so a test's manual clock moves it like any timer.
  deadlines[id] =
      RunLoop::main().schedule(seconds, weakBind(shared_from_this(), &Core::deadlineFell, id));
}

void HTTPClient::Core::disarmDeadline(std::uint64_t id) {
  auto it = deadlines.find(id);
  if (it == deadlines.end()) return;
  RunLoop::main().cancel(it->second);
  deadlines.erase(it);
}

void HTTPClient::Core::deadlineFell(std::uint64_t id) {
  deadlines.erase(id);
  // The network thread ends the exchange and reports the time-out, unless
  // its reply is already on the way here.
  std::vector<Order> orders;
  orders.push_back({Order::Kind::TimeOut, id, nullptr});
  send(std::move(orders));
}

void HTTPClient::Core::stopNetworkThread() {
  {
    std::lock_guard guard(lock);
    stopping = true;
    idle = true;
  }
  idleChanged.notify_all();
  if (networkThread.joinable()) {
    const std::uint64_t one = 1;
    (void)!::write(wakeFd, &one, sizeof one);
    networkThread.join();
  }
  if (wakeFd >= 0) ::close(wakeFd);
  wakeFd = -1;
  inbox.clear();
}

HTTPClient::Core::~Core() {
  stopNetworkThread();
}

// ---------------------------------------------------------------------------
// The network thread

void HTTPClient::Core::runNetworkThread() {
  std::vector<Order> orders;
  // The wake-up first, then the sockets libcurl named.
  std::vector<pollfd> watched;
  std::span<const pollfd> polled;
  for (;;) {
    {
      std::lock_guard guard(lock);
      if (stopping) return;
      orders.swap(inbox);
    }
    for (Order& order : orders) take(order);
    orders.clear();
    pump(polled);
    {
      std::lock_guard guard(lock);
      if (inbox.empty() && active.empty() && pending.empty() && !idle) {
        idle = true;
        idleChanged.notify_all();
      }
    }
    watched.clear();
    watched.push_back({wakeFd, POLLIN, 0});
    const double limit = watchSockets(watched);
    const int milliseconds = limit < 0 ? -1 : static_cast<int>(std::ceil(limit * 1000));
    if (::poll(watched.data(), watched.size(), milliseconds) < 0) {
      for (pollfd& seen : watched) seen.revents = 0;  // interrupted: nothing seen
    }
    if (watched[0].revents & POLLIN) {
      std::uint64_t count = 0;
      (void)!::read(wakeFd, &count, sizeof count);
    }
    polled = std::span<const pollfd>(watched).subspan(1);
  }
}

void HTTPClient::Core::take(Order& order) {
  switch (order.kind) {
    case Order::Kind::Start:
      pending.push_back(std::move(order.transfer));
      break;
    case Order::Kind::Drop:
      drop(order.id);
      break;
    case Order::Kind::TimeOut:
      timeOut(order.id);
      break;
  }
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
  auto& core = *static_cast<Core*>(user);
  std::lock_guard guard(core.lock);
  auto& sockets = core.sockets;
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
    post(t->out.id, [seconds = t->out.timeOut](Core& core, const std::shared_ptr<HTTPRequest>& r) {
      core.armDeadline(r->exchangeId_, seconds);
    });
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
  curl_multi_remove_handle(multi, t->easy);
  finish(std::move(t), CURLE_OPERATION_TIMEDOUT, true);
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
  auto deliver = [error = std::move(error), status = t->status, headers = std::move(t->headers),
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
  // Together, for whoever reads the counts: an exchange no longer counted
  // has its report on the loop, and a report that ran was no longer counted.
  std::lock_guard guard(lock);
  countChanged(-1, 0);
  post(id, std::move(deliver));
}

void HTTPClient::Core::drop(std::uint64_t id) {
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
  // network thread's poll watches them and hands what it saw to libcurl,
  // so a long reply's bytes are read beside the main thread, which hears
  // of it once, when it is whole.
  curl_multi_setopt(core_->multi, CURLMOPT_SOCKETFUNCTION, &Core::onSocket);
  curl_multi_setopt(core_->multi, CURLMOPT_SOCKETDATA, core_.get());
  curl_multi_setopt(core_->multi, CURLMOPT_TIMERFUNCTION, &Core::onTimer);
  curl_multi_setopt(core_->multi, CURLMOPT_TIMERDATA, core_.get());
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
  if (core.spareLive) {
    core.spareLive.key() = out.id;
    core.spareLive.mapped() = request;
    core.live.insert(std::move(core.spareLive));
  } else {
    core.live[out.id] = request;
  }
  auto& loop = RunLoop::main();
  if (!core.busyProbe || !loop.hasBusyProbe(core.busyProbe)) {
    core.busyProbe = loop.addBusyProbe(
        weakBindOr(false, core_, [](const Core& c) { return !c.live.empty(); }),
        weakBindOr(std::string(), core_, [](const Core& c) { return describeLive(c.live); }));
  }
  std::vector<Core::Order> orders;
  orders.push_back({Core::Order::Kind::Start, out.id,
                    std::make_unique<Core::Transfer>(std::move(out), core, true)});
  core.countChanged(0, +1);
  // On the wire as soon as the network thread takes it, when there is room.
  core.send(std::move(orders));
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
  core.disarmDeadline(id);
  std::vector<Core::Order> orders;
  orders.push_back({Core::Order::Kind::Drop, id, nullptr});
  core.send(std::move(orders));
}

void HTTPClient::cancelAll() {
  Core& core = *core_;
  auto live = std::move(core.live);
  core.live.clear();
  for (const auto& [id, request] : live) {
    request->state_ = HTTPRequest::State::Cancelled;
    request->dropBlocks();
  }
  // Every one goes before any waiting one could take a freed place: the
  // network thread takes the orders together.
  std::vector<Core::Order> orders;
  for (const auto& [id, request] : live) {
    core.disarmDeadline(id);
    orders.push_back({Core::Order::Kind::Drop, id, nullptr});
  }
  if (!orders.empty()) core.send(std::move(orders));
}

const std::shared_ptr<CookieJar>& HTTPClient::cookieJar() const {
  return core_->options.jar;
}

std::size_t HTTPClient::runningCountForTesting() const {
  std::lock_guard guard(core_->lock);
  return core_->running.load();
}

std::size_t HTTPClient::queuedCountForTesting() const {
  std::lock_guard guard(core_->lock);
  return core_->queued.load();
}

bool HTTPClient::waitUntilIdleForTesting(double timeout) {
  Core& core = *core_;
  std::unique_lock guard(core.lock);
  return core.idleChanged.wait_for(guard, std::chrono::duration<double>(std::max(0.0, timeout)),
                                   [&core] { return core.idle || core.stopping; });
}

std::vector<int> HTTPClient::watchedSocketsForTesting() const {
  std::lock_guard guard(core_->lock);
  std::vector<int> sockets;
  for (const pollfd& socket : core_->sockets) sockets.push_back(socket.fd);
  return sockets;
}

void HTTPClient::shutdown() {
  Core& core = *core_;
  if (core.shutDown) return;
  core.shutDown = true;
  auto& loop = RunLoop::main();
  if (core.busyProbe) loop.removeBusyProbe(core.busyProbe);
  for (const auto& [id, work] : core.deadlines) loop.cancel(work);
  core.deadlines.clear();
  // What the network thread kept is this thread's from here on.
  core.stopNetworkThread();
  for (auto& t : core.active) curl_multi_remove_handle(core.multi, t->easy);
  core.active.clear();
  core.pending.clear();
  for (CURL* easy : core.spareHandles) curl_easy_cleanup(easy);
  core.spareHandles.clear();
  // No exchange is left to use it.
  core.releaseSharedHeaders();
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
