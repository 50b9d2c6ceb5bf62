// FakeServer: a stand-in application server on 127.0.0.1 for tests.
//
// It listens on a free port and answers with replies queued per function id
// (the last segment of the path: ".../ugw-web/getBannerList?" is
// "getBannerList"), consumed in order, or else from a dispatcher; with
// neither it answers 404. Every request is recorded as it arrives, before the
// reply is acted on: method, path, headers, cookies, raw body, the form
// fields in order and the "body" field parsed as JSON.
//
//   FakeServer server;
//   server.reply("getBannerList", R"({"code":"0"})");
//   ... start a request to server.baseURL() + "getBannerList?" ...
//   platform::RunLoop::main().runUntil([&] { return done; }, 5);
//   EXPECT_EQ(server.requests()[0].field("client"), "apple");
//
// Faults on demand: a stall that holds the reply, or only its body once the
// headers went out, until releaseStalled() (there are no real-time delays:
// the test decides when the rest comes), dropped connections, any status,
// raw bytes, no Content-Length. Each recorded request names the client's
// port of its connection, so a test sees which requests shared one. The
// https variant presents a self-signed certificate made at start, so
// verification fails unless the client is told to trust certificateFile().
//
// Ownership: the test owns it. stop() gives up stalled replies, stops
// accepting, waits for the requests already accepted and joins the server's
// threads; from then on no reply and no dispatcher is consulted (a request
// whose reading ends meanwhile is answered 503). A dispatcher that reads
// anything of the test's is a ScopedDispatcher declared after what it
// reads: when it goes, the server stops consulting it and waits for a call
// of it in progress, so what it reads may go right after it. A fixture
// also calls stop() in TearDown, once the client is gone; the destructor
// calls it too. Thread: any; requests are served on the server's own
// threads.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class FakeServer {
 public:
  using Pairs = std::vector<std::pair<std::string, std::string>>;

  enum class Scheme { HTTP, HTTPS };

  enum class Fault {
    None,
    // Dropped after the request line and headers, before the body is read
    // (queued replies only; from a dispatcher it acts as DisconnectAfterRequest).
    DisconnectAtStart,
    // The whole request is read, then the connection is dropped: no reply.
    DisconnectAfterRequest,
    // Headers announce the full length; half the body is sent, then the drop.
    DisconnectDuringBody,
    // Headers announce the full length; the drop comes before any of the body.
    DisconnectAfterHeaders,
  };

  struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json;charset=UTF-8";
    Pairs headers;           // Set-Cookie, Location, …; several of one name are kept
    bool chunked = false;    // no Content-Length
    bool stall = false;      // nothing is sent until releaseStalled()
    bool stallBody = false;  // the headers go out; the body waits for releaseStalled()
    Fault fault = Fault::None;

    static Reply json(std::string body);
    static Reply withStatus(int code, std::string body = {});
  };

  struct Part {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string bytes;
  };

  struct Request {
    std::string method;
    std::string path;    // without the query
    std::string target;  // as sent: path and query
    std::string functionId;
    Pairs headers;
    Pairs cookies;  // from the Cookie header, in order
    std::string body;
    Pairs form;               // url-encoded fields, decoded, in order; multipart text fields too
    std::vector<Part> parts;  // multipart file parts
    std::shared_ptr<const nlohmann::json> parsedBody;
    // The client's end of the connection: requests that rode one kept-alive
    // connection share it, a request sent again on a new one has another.
    int clientPort = 0;

    std::optional<std::string> header(std::string_view name) const;
    // The first field of that name; nullopt when absent.
    std::optional<std::string> field(std::string_view name) const;
    std::optional<std::string> cookie(std::string_view name) const;
    // The "body" form field parsed as JSON; null when absent or not JSON.
    const nlohmann::json& bodyJSON() const;
  };

  explicit FakeServer(Scheme scheme = Scheme::HTTP);
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  // Idempotent; see above.
  void stop();

  int port() const;
  // "http://127.0.0.1:PORT" (https for the https variant).
  std::string origin() const;
  // origin() + "/ugw-web/", as a deployment's serverBaseURL.
  std::string baseURL() const;
  // origin() + path, for paths that are not server functions.
  std::string url(std::string_view path) const;

  void reply(std::string functionId, std::string jsonBody);
  void reply(std::string functionId, Reply reply);
  using Dispatcher = std::function<Reply(const Request&)>;
  // Answers every request that has no queued reply (until another is set).
  // Its captures must outlive the server's last request: one that captures
  // the test's own values is a ScopedDispatcher.
  void setDispatcher(Dispatcher dispatcher);

  // The server's dispatcher for as long as this lives (see above):
  //   std::vector<std::string> seen;
  //   FakeServer::ScopedDispatcher answers(server, [&](const Request& r) { … });
  // A fixture that sets it in SetUp holds an empty one, declared after the
  // members its dispatcher reads, and assigns it there.
  class ScopedDispatcher {
   public:
    ScopedDispatcher() = default;
    ScopedDispatcher(FakeServer& server, Dispatcher dispatcher);
    ScopedDispatcher(ScopedDispatcher&& other) noexcept;
    ScopedDispatcher& operator=(ScopedDispatcher&& other) noexcept;
    ScopedDispatcher(const ScopedDispatcher&) = delete;
    ScopedDispatcher& operator=(const ScopedDispatcher&) = delete;
    ~ScopedDispatcher();

   private:
    void release();
    FakeServer* server_ = nullptr;
    std::shared_ptr<const void> token_;
  };
  // Lets every stalled reply go, now and later.
  void releaseStalled();

  std::vector<Request> requests() const;
  std::size_t requestCount() const;
  // How many requests' headers have arrived, their bodies maybe still on
  // the way (a request is recorded once its body is in).
  std::size_t headersReceived() const;
  // How many requests were being answered at the same time, at most.
  std::size_t peakConcurrency() const;

  // The https variant's certificate: as PEM, written to a file (for the
  // client's "trustedCAFile" setting), and its key as a curl pin.
  std::string certificatePEM() const;
  std::string certificateFile() const;
  std::string publicKeyPin() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
