#include "demo-server/DemoServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "demo-server/DemoAccounts.h"
#include "demo-server/DemoBathCard.h"
#include "demo-server/DemoCampus.h"
#include "demo-server/DemoChat.h"
#include "demo-server/DemoForum.h"
#include "demo-server/DemoMap.h"
#include "demo-server/DemoOrdering.h"
#include "demo-server/DemoParams.h"
#include "demo-server/DemoRepairs.h"
#include "demo-server/DemoSchedule.h"
#include "demo-server/DemoTime.h"
#include "demo-server/DemoUploads.h"
#include "demo-server/DemoWallet.h"

namespace demo {
namespace {

// httplib hands each accepted connection to its task queue as one task that
// serves the connection's requests until it closes or idles out. A thread
// is made only when a connection finds none free, up to `limit`, so a
// server that one app talks to runs as many threads as the app keeps
// connections, not one per core.
class WorkersOnDemand : public httplib::TaskQueue {
 public:
  explicit WorkersOnDemand(std::size_t limit) : limit_(std::max<std::size_t>(limit, 1)) {}
  ~WorkersOnDemand() override { shutdown(); }

  void enqueue(std::function<void()> task) override {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
      const std::size_t free = threads_.size() - busy_;
      if (!stopping_ && tasks_.size() > free && threads_.size() < limit_) {
        threads_.emplace_back([this] { work(); });
      }
    }
    wake_.notify_one();
  }

  // The tasks queued still run; returns once every worker has ended.
  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
  }

 private:
  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      ++busy_;
      lock.unlock();
      task();
      task = nullptr;
      lock.lock();
      --busy_;
    }
  }

  const std::size_t limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::size_t busy_ = 0;
  bool stopping_ = false;
  // Only grows, under mutex_, until stopping_.
  std::vector<std::thread> threads_;
};

// httplib keeps an idle keep-alive connection waiting for its next request
// until the keep-alive time-out, and its stop() waits for every connection.
// Shutting the reading side of this server's connections ends each idle
// one at once (its wait sees the end of the stream), while a reply being
// written still goes out whole. The listening socket is closed by then, so
// every socket of this process whose own end is 127.0.0.1:`port` is one of
// the server's connections.
void endIdleConnections(int port) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int fd = -1;
    try {
      fd = std::stoi(entry.path().filename().string());
    } catch (const std::exception&) {
      continue;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
        local.sin_family != AF_INET || ntohs(local.sin_port) != port ||
        local.sin_addr.s_addr != htonl(INADDR_LOOPBACK)) {
      continue;
    }
    sockaddr_in peer{};
    length = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
    ::shutdown(fd, SHUT_RD);
  }
}

using nlohmann::json;

constexpr const char* kSessionCookie = "JSESSIONID";
constexpr const char* kJSONType = "application/json;charset=UTF-8";
constexpr long long kDefaultPageSize = 10;
constexpr long long kMaxPageSize = 1000;

// Replies the server gives by itself, whatever the data folder holds.
json failure(const char* errorCode, const char* errorMsg, const char* code = "1") {
  return {{"code", code}, {"errorCode", errorCode}, {"errorMsg", errorMsg}};
}
json unknownFunction() {
  return failure("404", "演示服务器不支持该功能");
}
json badParameters() {
  return failure("400", "请求参数格式错误");
}
json badDemoData() {
  return failure("500", "演示数据有误");
}
json loginExpired() {
  return failure("3", "登录已失效，请重新登录", "3");
}

std::optional<std::string> readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A positive whole number from a parameter given as a number or as text.
long long positiveParameter(const json& params, const std::string& key, long long fallback) {
  auto text = parameterText(params, key);
  long long value = 0;
  try {
    value = text.empty() ? 0 : std::stoll(text);
  } catch (const std::exception&) {
    value = 0;
  }
  return value > 0 ? value : fallback;
}

void replaceBase(json& value, const std::string& origin) {
  static const std::string kPlaceholder = "{{base}}";
  if (value.is_string()) {
    auto& text = value.get_ref<std::string&>();
    for (auto at = text.find(kPlaceholder); at != std::string::npos;
         at = text.find(kPlaceholder, at + origin.size())) {
      text.replace(at, kPlaceholder.size(), origin);
    }
  } else if (value.is_structured()) {
    for (auto& item : value) replaceBase(item, origin);
  }
}

// "{{now}}", "{{now+SECONDS}}", "{{now-SECONDS}}" and the same after
// "start" (the server's start) become that moment as local time.
void replaceTimes(json& value, std::time_t now, std::time_t start) {
  if (value.is_string()) {
    auto& text = value.get_ref<std::string&>();
    for (auto at = text.find("{{"); at != std::string::npos; at = text.find("{{", at + 1)) {
      const auto end = text.find("}}", at);
      if (end == std::string::npos) break;
      const std::string inner = text.substr(at + 2, end - at - 2);
      const bool fromNow = inner.starts_with("now"), fromStart = inner.starts_with("start");
      if (!fromNow && !fromStart) continue;
      const std::string offset = inner.substr(fromNow ? 3 : 5);
      long long seconds = 0;
      if (!offset.empty()) {
        if ((offset[0] != '+' && offset[0] != '-') || offset.size() < 2 || offset.size() > 10 ||
            offset.find_first_not_of("0123456789", 1) != std::string::npos) {
          continue;
        }
        seconds = std::stoll(offset.substr(1)) * (offset[0] == '-' ? -1 : 1);
      }
      const std::string shown = localTimeText((fromNow ? now : start) + seconds);
      text.replace(at, end + 2 - at, shown);
    }
  } else if (value.is_structured()) {
    for (auto& item : value) replaceTimes(item, now, start);
  }
}

std::string sessionFromCookies(const std::string& header) {
  std::istringstream pairs(header);
  std::string pair;
  while (std::getline(pairs, pair, ';')) {
    auto start = pair.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    pair.erase(0, start);
    auto eq = pair.find('=');
    if (eq != std::string::npos && pair.substr(0, eq) == kSessionCookie) return pair.substr(eq + 1);
  }
  return {};
}

}  // namespace

struct DemoServer::Impl {
  explicit Impl(Options given)
      : options(std::move(given)),
        accounts(options.dataDir, {options.codeLifetime, options.codeLog}),
        wallet(options.dataDir / "wallet" / "wallet.json"),
        schedule(options.dataDir / "schedule" / "schedule.json"),

        forum(options.dataDir / "forum" / "forum.json"),
        ordering(options.dataDir, wallet),
        bathCard(options.dataDir / "bathcard" / "bathcard.json"),
        repairs(options.dataDir / "repairs" / "repairs.json") {
    // A card-loss report carries the account's phone and school and a photo
    // this server stored.
    bathCard.setLookups({[this](const std::string& account) { return accounts.profileOf(account); },
                         [this](const std::string& url) {
                           const std::string folder = "/demo/uploads/";
                           const auto at = url.find(folder);
                           return at != std::string::npos &&
                                  uploads.picture(url.substr(at + folder.size())).has_value();
                         }});
  }

  Options options;
  DemoAccounts accounts;
  DemoWallet wallet;
  DemoSchedule schedule;
  DemoForum forum;
  DemoOrdering ordering;
  DemoUploads uploads;
  DemoBathCard bathCard;
  DemoRepairs repairs;
  std::unique_ptr<httplib::Server> server;
  std::thread listener;
  // Set once the listening loop has returned (or could not begin).
  std::atomic<bool> listenerDone{false};
  int port = 0;
  std::time_t started = std::time(nullptr);

  std::mutex risingMutex;
  // Answers given so far per "function/key" of "$rising" (under risingMutex).
  std::map<std::string, long long> risingCounts;

  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port); }

  bool hasSession(const httplib::Request& request) {
    return accounts.accountOfSession(sessionFromCookies(request.get_header_value("Cookie")))
        .has_value();
  }

  void send(httplib::Response& response, json reply) {
    replaceBase(reply, origin());
    replaceTimes(reply, std::time(nullptr), started);
    response.set_content(reply.dump(-1, ' ', false, json::error_handler_t::replace), kJSONType);
  }

  // The data file of a function; null when there is none (or it is damaged,
  // then `damaged` is set).
  json loadReply(const std::string& functionId, bool& damaged) {
    damaged = false;
    auto text = readText(options.dataDir / (functionId + ".json"));
    if (!text) return nullptr;
    auto reply = json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!reply.is_object()) {
      damaged = true;
      if (options.requestLog)
        options.requestLog("demo data " + functionId + ".json is not a JSON object");
      return nullptr;
    }
    return reply;
  }

  void answerFunction(const std::string& functionId, const httplib::Request& request,
                      httplib::Response& response) {
    json params = json::object();
    if (request.has_param("body")) {
      params = json::parse(request.get_param_value("body"), nullptr, false);
      if (!params.is_object()) return send(response, badParameters());
    }

    bool damaged = false;
    json reply = loadReply(functionId, damaged);
    if (damaged) return send(response, badDemoData());
    if (reply.is_null()) return send(response, unknownFunction());

    if (DemoAccounts::handles(functionId))
      return answerAccounts(functionId, params, reply, request, response);

    const bool walletFunction = DemoWallet::handles(functionId);
    if ((walletFunction || reply.value("$requiresLogin", false)) && !hasSession(request)) {
      return send(response, loginExpired());
    }
    applyVariants(reply, params);
    // A reset payment password needs the account's recovery code.
    if (functionId == "resetPayPasswd" &&
        !accounts.takeRecoveryCode(sessionFromCookies(request.get_header_value("Cookie")),
                                   parameterText(params, "randomCode"))) {
      return send(response, failure("100", "验证码错误", "0"));
    }
    if (walletFunction) {
      reply = wallet.answer(
          functionId, params, reply,
          accounts.accountOfSession(sessionFromCookies(request.get_header_value("Cookie")))
              .value_or(""));
    }
    // After the wallet: a paid recharge order becomes a bath-card bill.
    if (DemoBathCard::handles(functionId)) {
      const auto account =
          accounts.accountOfSession(sessionFromCookies(request.get_header_value("Cookie")));
      reply = bathCard.answer(functionId, params, account.value_or(""), reply);
    }
    if (DemoSchedule::handles(functionId)) {
      const auto account =
          accounts.accountOfSession(sessionFromCookies(request.get_header_value("Cookie")));
      reply = schedule.answer(functionId, params, account.value_or(""), reply);
    }
    if (DemoForum::handles(functionId)) {
      reply = forum.answer(
          functionId, params, reply,
          accounts.accountOfSession(sessionFromCookies(request.get_header_value("Cookie"))));
    }
    if (DemoUploads::handles(functionId)) reply = uploads.answer(params, reply);
    if (DemoCampus::handles(functionId)) reply = DemoCampus::answer(functionId, params, reply);
    if (DemoMap::handles(functionId)) reply = DemoMap::answer(functionId, params, reply);
    if (DemoOrdering::handles(functionId)) {
      reply = ordering.answer(
          functionId, params, reply,
          accounts.accountOfSession(sessionFromCookies(request.get_header_value("Cookie"))));
    }
    if (DemoRepairs::handles(functionId)) {
      const auto account =
          accounts.accountOfSession(sessionFromCookies(request.get_header_value("Cookie")));
      reply = repairs.answer(functionId, params, reply, account.value_or(""));
    }
    applyRising(functionId, reply);
    applyFilter(reply, params);
    applyPaging(reply, params);
    applyWithout(reply);
    send(response, stripDirectives(std::move(reply)));
  }

  // The accounts' functions: a login sets the session cookie, a logout
  // expires it.
  void answerAccounts(const std::string& functionId, const json& params, const json& reply,
                      const httplib::Request& request, httplib::Response& response) {
    const auto session = sessionFromCookies(request.get_header_value("Cookie"));
    std::string newSession;
    const auto before = accounts.accountOfSession(session);
    json answer = accounts.answer(functionId, params, reply, session, newSession);
    // A new mobile number renames the account: its wallet follows.
    if (const auto after = accounts.accountOfSession(session); before && after) {
      wallet.renameAccount(*before, *after);
    }
    if (!newSession.empty()) {
      response.set_header("Set-Cookie",
                          std::string(kSessionCookie) + "=" + newSession + "; Path=/; HttpOnly");
    } else if (functionId == "logout") {
      response.set_header("Set-Cookie",
                          std::string(kSessionCookie) + "=; Path=/; Max-Age=0; HttpOnly");
    }
    send(response, stripDirectives(std::move(answer)));
  }

  // "$variants": {"param": {"value": {keys to put over the reply}}}
  static void applyVariants(json& reply, const json& params) {
    auto variants = reply.find("$variants");
    if (variants == reply.end() || !variants->is_object()) return;
    json overrides = json::object();
    for (const auto& [param, cases] : variants->items()) {
      auto value = parameterText(params, param);
      if (cases.is_object() && cases.contains(value) && cases[value].is_object()) {
        overrides.update(cases[value]);
      }
    }
    reply.update(overrides);
  }

  // "$rising": {"KEY": N}: a number under KEY grows by one every N answers
  // that carry it, so a demo counter rises while the app runs. Counted per
  // function and key, after the variants, so only the replies that hold the
  // key count.
  void applyRising(const std::string& functionId, json& reply) {
    auto rising = reply.find("$rising");
    if (rising == reply.end() || !rising->is_object()) return;
    for (const auto& [key, every] : rising->items()) {
      auto value = reply.find(key);
      if (value == reply.end() || !value->is_number_integer() || !every.is_number_integer() ||
          every.get<long long>() <= 0) {
        continue;
      }
      long long answered = 0;
      {
        std::lock_guard lock(risingMutex);
        answered = risingCounts[functionId + "/" + key]++;
      }
      *value = value->get<long long>() + answered / every.get<long long>();
    }
  }

  // "$page": {"list": KEY, "total": KEY, "count": KEY}: the list under
  // "list" is cut to page "pageNum" (from 1) of "pageSize" entries; "total",
  // when named, receives the length of the whole list, "count" the number
  // of entries in this page.
  static void applyPaging(json& reply, const json& params) {
    auto page = reply.find("$page");
    if (page == reply.end() || !page->is_object()) return;
    auto listKey = page->value("list", std::string());
    auto totalKey = page->value("total", std::string());
    auto countKey = page->value("count", std::string());
    auto list = reply.find(listKey);
    if (listKey.empty() || list == reply.end() || !list->is_array()) return;

    auto pageNum = positiveParameter(params, "pageNum", 1);
    auto pageSize = std::min(positiveParameter(params, "pageSize", kDefaultPageSize), kMaxPageSize);
    auto size = static_cast<long long>(list->size());
    json slice = json::array();
    if (pageNum - 1 <= size / pageSize) {  // so the product below stays within the list
      auto first = (pageNum - 1) * pageSize;
      auto last = std::min(size, first + pageSize);
      for (auto i = first; i < last; ++i) slice.push_back((*list)[static_cast<std::size_t>(i)]);
    }
    if (!totalKey.empty()) reply[totalKey] = size;
    if (!countKey.empty()) reply[countKey] = slice.size();
    *list = std::move(slice);
  }

  // "$filter": {"list": KEY, "field": FIELD, "param": PARAM}: only the
  // entries of the list whose FIELD contains the call's PARAM stay (an empty
  // or absent PARAM keeps them all); before the paging.
  static void applyFilter(json& reply, const json& params) {
    auto filter = reply.find("$filter");
    if (filter == reply.end() || !filter->is_object()) return;
    auto list = reply.find(filter->value("list", std::string()));
    const auto field = filter->value("field", std::string());
    const auto wanted = parameterText(params, filter->value("param", std::string()));
    if (list == reply.end() || !list->is_array() || wanted.empty()) return;
    json kept = json::array();
    for (const auto& entry : *list) {
      if (parameterText(entry, field).find(wanted) != std::string::npos) kept.push_back(entry);
    }
    *list = std::move(kept);
  }

  // "$without": [KEY, ...]: keys the reply leaves out (the shop lists carry
  // no "errorCode", which the app takes for a refusal).
  static void applyWithout(json& reply) {
    auto without = reply.find("$without");
    if (without == reply.end() || !without->is_array()) return;
    for (const auto& key : *without) {
      if (key.is_string()) reply.erase(key.get<std::string>());
    }
  }

  static json stripDirectives(json reply) {
    for (auto it = reply.begin(); it != reply.end();) {
      it = it.key().starts_with('$') ? reply.erase(it) : std::next(it);
    }
    return reply;
  }

  void answerPicture(const std::string& name, httplib::Response& response) {
    auto bytes = readText(options.picturesDir / name);
    if (!bytes) {
      response.status = 404;
      return;
    }
    response.set_header("Cache-Control", "max-age=86400");
    response.set_content(std::move(*bytes), "image/png");
  }

  void answerVoice(const std::string& name, httplib::Response& response) {
    auto bytes = readText(options.dataDir / "chat" / name);
    if (!bytes) {
      response.status = 404;
      return;
    }
    response.set_content(std::move(*bytes), "audio/amr");
  }

  // Detail pages of the demo data (banners that open an address).
  void answerPage(const std::string& name, httplib::Response& response) {
    answerPageFile(options.dataDir / "pages" / name, response);
  }
  void answerPageFile(const std::filesystem::path& file, httplib::Response& response) {
    auto text = readText(file);
    if (!text) {
      response.status = 404;
      return;
    }
    json page = std::move(*text);
    replaceBase(page, origin());
    response.set_content(page.get<std::string>(), "text/html; charset=utf-8");
  }

  void install(httplib::Server& target) {
    // Function ids and picture names are plain words, so a path can never
    // reach outside the data and picture folders.
    auto function = [this](const httplib::Request& request, httplib::Response& response) {
      answerFunction(request.matches[1], request, response);
    };
    target.Post(R"(/ugw-web/([A-Za-z0-9_]+))", function);
    // The library refuses url-encoded forms above 8 KB, and an upload
    // carries its picture in the form: its form is read here, up to the
    // uploads' own cap, and parsed as the library would.
    target.Post(R"(/ugw-web/(uploadImage))", [this](const httplib::Request& request,
                                                    httplib::Response& response,
                                                    const httplib::ContentReader& reader) {
      if (request.is_multipart_form_data()) return send(response, badParameters());
      httplib::Request whole = request;
      bool tooLarge = false;
      reader([&](const char* data, std::size_t size) {
        tooLarge = whole.body.size() + size > DemoUploads::kMaxFormBytes;
        if (!tooLarge) whole.body.append(data, size);
        return !tooLarge;
      });
      if (tooLarge) return send(response, DemoUploads::tooLarge());
      if (whole.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) ==
          0) {
        httplib::detail::parse_query_text(whole.body, whole.params);
      }
      answerFunction(DemoUploads::kFunctionId, whole, response);
    });
    target.Get(R"(/ugw-web/([A-Za-z0-9_]+))", function);
    target.Get(R"(/demo/pictures/([A-Za-z0-9_\-]+\.png))",
               [this](const httplib::Request& request, httplib::Response& response) {
                 answerPicture(request.matches[1], response);
               });
    // The web-page server's pages (the coupons' explanation).
    target.Get(R"(/webPages/(ticket)/([A-Za-z0-9_\-]+\.html))",
               [this](const httplib::Request& request, httplib::Response& response) {
                 answerPageFile(options.dataDir / "webPages" / request.matches[1].str() /
                                    request.matches[2].str(),
                                response);
               });
    // The help and about pages of the personal page.
    target.Get(R"(/webPages/(helper|about)/ios/([A-Za-z0-9_\-]+\.html))",
               [this](const httplib::Request& request, httplib::Response& response) {
                 answerPageFile(options.dataDir / "webPages" / request.matches[1].str() / "ios" /
                                    request.matches[2].str(),
                                response);
               });
    target.Get(R"(/demo/uploads/(upload-[0-9a-f]+-[0-9]+\.(jpg|png|gif)))",
               [this](const httplib::Request& request, httplib::Response& response) {
                 auto picture = uploads.picture(request.matches[1]);
                 if (!picture) {
                   response.status = 404;
                   return;
                 }
                 response.set_content(std::move(picture->bytes), picture->contentType);
               });
    target.Get(R"(/demo/pages/([A-Za-z0-9_\-]+\.html))",
               [this](const httplib::Request& request, httplib::Response& response) {
                 answerPage(request.matches[1], response);
               });
    // The chat peer's voice messages, kept with its script.
    target.Get(R"(/demo/chat/([A-Za-z0-9_\-]+\.amr))",
               [this](const httplib::Request& request, httplib::Response& response) {
                 answerVoice(request.matches[1], response);
               });
    if (options.requestLog) {
      target.set_logger([log = options.requestLog](const httplib::Request& request,
                                                   const httplib::Response& response) {
        log(request.method + " " + request.path + " " + std::to_string(response.status));
      });
    }
    // A client that keeps its connection open must not hold up stop().
    target.set_keep_alive_timeout(1);
    // httplib's default shares the port (SO_REUSEPORT): a second server on a
    // taken port would then get half of the first one's requests. Reuse only
    // an address left in TIME_WAIT.
    target.set_socket_options([](socket_t sock) {
      int yes = 1;
      ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
  }
};

std::filesystem::path DemoServer::defaultDataDir() {
  return std::filesystem::path(TALVENOR_DEMO_SERVER_DIR) / "data";
}

std::size_t DemoServer::severalClientsWorkers() {
  return std::max<std::size_t>(8, std::thread::hardware_concurrency());
}

std::filesystem::path DemoServer::defaultPicturesDir() {
  return std::filesystem::path(TALVENOR_DEMO_SERVER_DIR) / "pictures";
}

DemoServer::DemoServer() : DemoServer(Options()) {}

DemoServer::DemoServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

DemoServer::~DemoServer() {
  stop();
}

std::string DemoServer::start(int port) {
  if (isRunning()) return baseURL();
  auto server = std::make_unique<httplib::Server>();
  server->new_task_queue = [workers = impl_->options.workers] {
    return new WorkersOnDemand(workers);
  };
  impl_->install(*server);
  int bound = port == 0 ? server->bind_to_any_port("127.0.0.1")
                        : (server->bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) return {};
  impl_->port = bound;
  impl_->started = std::time(nullptr);
  impl_->server = std::move(server);
  // The socket is listening already, so requests sent from now on wait in
  // its backlog until this thread accepts them.
  impl_->listenerDone = false;
  impl_->listener = std::thread([server = impl_->server.get(), done = &impl_->listenerDone] {
    server->listen_after_bind();
    *done = true;
  });
  return baseURL();
}

void DemoServer::stop() {
  if (!impl_->server) return;
  // httplib's stop() does nothing before the listening loop has begun, so a
  // stop() right after start() would leave the thread running for ever. The
  // wait is here rather than in start(), which the app's start-up waits for.
  while (!impl_->server->is_running() && !impl_->listenerDone) std::this_thread::yield();
  impl_->server->stop();
  endIdleConnections(impl_->port);
  if (impl_->listener.joinable()) impl_->listener.join();
  impl_->server.reset();
  impl_->port = 0;
  {
    std::lock_guard lock(impl_->risingMutex);
    impl_->risingCounts.clear();
  }
  impl_->accounts.reset();
  impl_->forum.reset();
  impl_->uploads.reset();
  impl_->repairs.reset();
  impl_->wallet.reset();
  impl_->schedule.reset();
  impl_->bathCard.reset();
}

bool DemoServer::isRunning() const {
  return impl_->server != nullptr;
}

int DemoServer::port() const {
  return impl_->port;
}

std::string DemoServer::baseURL() const {
  return isRunning() ? impl_->origin() + "/ugw-web/" : std::string();
}

std::string DemoServer::rootURL() const {
  return isRunning() ? impl_->origin() + "/" : std::string();
}

bool DemoServer::settleOnlinePayment(const std::string& orderIdOrTradeNo) {
  return impl_->wallet.settle(orderIdOrTradeNo);
}

nlohmann::json DemoServer::walletStateForTesting(const std::string& account) const {
  return impl_->wallet.stateForTesting(account);
}

nlohmann::json DemoServer::stateDigestForTesting() const {
  json rising = json::object();
  {
    std::lock_guard lock(impl_->risingMutex);
    for (const auto& [key, count] : impl_->risingCounts) rising[key] = count;
  }
  return {{"accounts", impl_->accounts.digestForTesting()},
          {"wallet", impl_->wallet.digestForTesting()},
          {"schedule", impl_->schedule.digestForTesting()},
          {"forum", impl_->forum.digestForTesting()},
          {"ordering", impl_->ordering.digestForTesting()},
          {"uploads", impl_->uploads.digestForTesting()},
          {"bathCard", impl_->bathCard.digestForTesting()},
          {"repairs", impl_->repairs.digestForTesting()},
          {"campus", DemoCampus::digestForTesting()},
          {"map", DemoMap::digestForTesting()},
          {"chat", chatDigestForTesting()},
          {"rising", std::move(rising)}};
}

}  // namespace demo
