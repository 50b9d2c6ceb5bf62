#include "support/FakeServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"

namespace {

// Takes both ends of both ranges, so texts of different length compare unequal instead of reading
// past the shorter one.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // std::tolower is undefined for negative values, which a plain char above 0x7F can be, hence
    // the casts.
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The first match wins when a name is repeated, and the value is returned as a copy, so it
// outlives the request it came from.
std::optional<std::string> findPair(const FakeServer::Pairs& pairs, std::string_view name,
                                    bool ignoreCase) {
  for (const auto& [key, value] : pairs) {
    if (ignoreCase ? equalsIgnoringCase(key, name) : key == name) return value;
  }
  return std::nullopt;
}

std::string trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

// Undoes form encoding: "a%2Bb+c" becomes "a+b c". A '%' without two hex digits after it, as in
// "5%" or "%zz", is kept as it stands.
std::string formDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() &&
               std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      // The two digits were checked above, so std::stoi cannot throw here; "2B" gives 43, the
      // character '+'.
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// Keeps the order and the duplicates of the fields. "a=1&&b&c=x=y" gives a="1", b="" and c="x=y":
// empty pairs are skipped, and only the first '=' separates.
FakeServer::Pairs decodeForm(std::string_view body) {
  FakeServer::Pairs fields;
  while (!body.empty()) {
    auto amp = body.find('&');
    std::string_view pair = body.substr(0, amp);
    // The npos case needs its own branch: npos + 1 wraps to 0, so substr would return the whole
    // body again and the loop would not end.
    body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
    if (pair.empty()) continue;
    auto eq = pair.find('=');
    // Splitting comes before decoding, so an encoded "%26" or "%3D" inside a value is not taken
    // for a separator.
    fields.emplace_back(formDecode(pair.substr(0, eq)), eq == std::string_view::npos
                                                            ? std::string{}
                                                            : formDecode(pair.substr(eq + 1)));
  }
  return fields;
}

// "/ugw-web/getBusList?" gives "getBusList". Without any slash rfind returns npos, npos + 1 is 0,
// and the whole path is the id.
std::string functionIdOf(const std::string& path) {
  std::string id = path.substr(path.rfind('/') + 1);
  if (!id.empty() && id.back() == '?') id.pop_back();
  return id;
}

// Finds the server side of the request's connection among this process's
// descriptors and shuts it down, so the client sees the peer go away.
void dropConnection(const httplib::Request& req) {
  // The library's request tells the ports but not the socket, so the descriptor is looked up by
  // its port pair. If the folder cannot be opened, the connection is left as it is.
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    char* end = nullptr;
    long fd = std::strtol(entry->d_name, &end, 10);
    // Skips "." and "..", whose names are not numbers.
    if (!end || *end != '\0') continue;
    sockaddr_in local{};
    sockaddr_in peer{};
    socklen_t localLength = sizeof local;
    socklen_t peerLength = sizeof peer;
    int s = static_cast<int>(fd);
    // Matching the local port to the server's side matters when the client runs in this same
    // process: its end of the connection has the two ports swapped and must not be the one shut
    // down. Descriptors that are not sockets fail getsockname and are passed over.
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
        local.sin_family != AF_INET || ntohs(local.sin_port) != req.local_port) {
      continue;
    }
    // The listening socket has the same local port but no peer, so it drops out here. The match is
    // shut down, not closed, because the library still owns the descriptor and closes it itself.
    if (::getpeername(s, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 ||
        ntohs(peer.sin_port) != req.remote_port) {
      continue;
    }
    ::shutdown(s, SHUT_RDWR);
  }
  ::closedir(dir);
}

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
  void operator()(X509* certificate) const { X509_free(certificate); }
};

// Names the certificate as both issuer and subject, as a self-signed one needs. A value OpenSSL
// cannot parse yields no extension and no error.
void addExtension(X509* certificate, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (extension) {
    // X509_add_ext stores a copy, so the local extension is still ours to free; -1 appends it at
    // the end.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
  }
}

}  // namespace

FakeServer::Reply FakeServer::Reply::json(std::string body) {
  Reply reply;
  reply.body = std::move(body);
  return reply;
}

FakeServer::Reply FakeServer::Reply::withStatus(int code, std::string body) {
  Reply reply;
  reply.status = code;
  reply.body = std::move(body);
  reply.contentType = "text/plain";
  return reply;
}

std::optional<std::string> FakeServer::Request::header(std::string_view name) const {
  return findPair(headers, name, true);
}

std::optional<std::string> FakeServer::Request::field(std::string_view name) const {
  return findPair(form, name, false);
}

std::optional<std::string> FakeServer::Request::cookie(std::string_view name) const {
  return findPair(cookies, name, false);
}

// Gives JSON null when the form has no "body" field or its text is not valid JSON. The reference
// otherwise points into the document this request shares with its copies, so keep one of them
// alive while using it.
const nlohmann::json& FakeServer::Request::bodyJSON() const {
  static const nlohmann::json kNull;
  return parsedBody ? *parsedBody : kNull;
}

// The key, certificate, PEM text, pin, port and file name are written by the constructor and then
// only read, so their getters take no lock. The queues, dispatcher, records, counters and flags
// change while workers run and are used under the mutex.
struct FakeServer::State {
  Scheme scheme = Scheme::HTTP;
  std::unique_ptr<EVP_PKEY, KeyFree> key;
  std::unique_ptr<X509, CertificateFree> certificate;
  std::string certificatePEM;
  std::string certificateFile;
  std::string pin;

  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = 0;

  mutable std::mutex mutex;
  std::condition_variable changed;
  std::map<std::string, std::deque<Reply>> queued;
  // A dispatcher with the count of its calls in progress, which a
  // ScopedDispatcher going away waits out.
  struct Installed {
    explicit Installed(Dispatcher d) : call(std::move(d)) {}
    Dispatcher call;
    // Changed under State's mutex, not by an atomic, so that the wait in release() cannot miss the
    // drop to zero.
    std::size_t calls = 0;
  };
  std::shared_ptr<Installed> dispatcher;
  std::vector<Request> records;
  // Requests whose headers have arrived, counted before the body is read.
  std::size_t headers = 0;
  // Stays true once set: replies that would stall later go straight through.
  bool released = false;
  bool stopping = false;
  std::size_t inFlight = 0;
  std::size_t peak = 0;

  void makeCertificate();
  // Takes no lock itself, so it can be called with the mutex held, as the pre-routing hook does.
  Request record(const httplib::Request& req, bool bodyRead) const;
  void handle(const httplib::Request& req, httplib::Response& res);
  // False when the server stops meanwhile.
  bool waitForRelease() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return released || stopping; });
    return !stopping;
  }
};

void FakeServer::State::makeCertificate() {
  key.reset(EVP_EC_gen("P-256"));
  certificate.reset(X509_new());
  X509* c = certificate.get();
  // X.509 versions count from zero: 2 means version 3, the first that allows extensions.
  X509_set_version(c, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c),
                   static_cast<long>(std::random_device{}() & 0x7FFFFFFF));
  // Valid from an hour ago until seven days ahead.
  X509_gmtime_adj(X509_getm_notBefore(c), -3600);
  X509_gmtime_adj(X509_getm_notAfter(c), 7 * 86400);
  X509_set_pubkey(c, key.get());
  X509_NAME* name = X509_get_subject_name(c);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Talvenor test server"), -1, -1,
                             0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(c, name);
  addExtension(c, NID_basic_constraints, "critical,CA:TRUE");
  addExtension(c, NID_key_usage, "critical,digitalSignature,keyCertSign");
  // "hash" is computed from the certificate's public key, so X509_set_pubkey has to come before
  // this.
  addExtension(c, NID_subject_key_identifier, "hash");
  addExtension(c, NID_subject_alt_name, "IP:127.0.0.1");
  // Signing comes last because the signature covers all the fields and extensions set above.
  X509_sign(c, key.get(), EVP_sha256());

  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, c);
  char* data = nullptr;
  // The pointer leads into the BIO's own buffer, so the text is copied out before BIO_free.
  long length = BIO_get_mem_data(bio, &data);
  certificatePEM.assign(data, static_cast<std::size_t>(length));
  BIO_free(bio);

  // curl's pin: the SHA-256 of the DER public key, in Base64.
  unsigned char* der = nullptr;
  int derLength = i2d_PUBKEY(key.get(), &der);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  EVP_Digest(der, static_cast<std::size_t>(derLength), digest, &digestLength, EVP_sha256(),
             nullptr);
  OPENSSL_free(der);
  // Base64 turns every 3 bytes into 4 characters, plus a closing zero. The largest digest of 64
  // bytes needs 4 * 22 + 1 = 89; the 32 bytes of SHA-256 fill 44 and the zero, which the returned
  // length leaves out.
  unsigned char base64[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
  int base64Length = EVP_EncodeBlock(base64, digest, static_cast<int>(digestLength));
  pin = "sha256//" +
        std::string(reinterpret_cast<char*>(base64), static_cast<std::size_t>(base64Length));
}

// With bodyRead false the method, path, headers and cookies are filled in, and the body, form,
// parts and JSON stay empty.
FakeServer::Request FakeServer::State::record(const httplib::Request& req, bool bodyRead) const {
  Request r;
  r.method = req.method;
  r.path = req.path;
  r.target = req.target;
  r.functionId = functionIdOf(req.path);
  r.clientPort = req.remote_port;
  for (const auto& [name, value] : req.headers) {
    r.headers.emplace_back(name, value);
    // A Cookie header is kept whole in headers and also split: "a=1; b=x=y" adds a="1" and
    // b="x=y". An item without '=' is skipped.
    if (!equalsIgnoringCase(name, "cookie")) continue;
    std::string_view rest = value;
    while (!rest.empty()) {
      auto semicolon = rest.find(';');
      std::string_view item = rest.substr(0, semicolon);
      rest = semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
      auto eq = item.find('=');
      if (eq == std::string_view::npos) continue;
      r.cookies.emplace_back(trim(item.substr(0, eq)), trim(item.substr(eq + 1)));
    }
  }
  if (!bodyRead) return r;
  r.body = req.body;
  const std::string contentType = req.get_header_value("Content-Type");
  if (contentType.starts_with("application/x-www-form-urlencoded")) {
    r.form = decodeForm(req.body);
  }
  for (const auto& [name, file] : req.files) {
    // A multipart item without a file name is an ordinary field and joins the form, so field()
    // finds it whichever encoding the client chose.
    if (file.filename.empty()) {
      r.form.emplace_back(name, file.content);
    } else {
      r.parts.push_back(Part{name, file.filename, file.content_type, file.content});
    }
  }
  if (auto body = r.field("body")) {
    // Parses without exceptions: bad JSON comes back as discarded, and parsedBody stays null.
    auto parsed = nlohmann::json::parse(*body, nullptr, false);
    if (!parsed.is_discarded())
      r.parsedBody = std::make_shared<const nlohmann::json>(std::move(parsed));
  }
  return r;
}

// Runs on a worker thread. The request is recorded before any reply is chosen, so a test can see
// it while its answer is still stalled.
void FakeServer::State::handle(const httplib::Request& req, httplib::Response& res) {
  Request r = record(req, true);
  std::optional<Reply> chosen;
  std::shared_ptr<Installed> dispatch;
  {
    std::lock_guard lock(mutex);
    records.push_back(r);
    if (stopping) {
      // What the dispatcher captured may be going away: a request accepted
      // while the server stops is refused, never handed to it.
      res.status = 503;
      res.set_content("the server is stopping", "text/plain");
      return;
    }
    // Counts from here until handle() returns. A streamed body is sent after that, so a request
    // held by stallBody no longer counts towards the peak.
    ++inFlight;
    peak = std::max(peak, inFlight);
    auto it = queued.find(r.functionId);
    // A queued reply goes before the dispatcher and is used up by one request.
    if (it != queued.end() && !it->second.empty()) {
      chosen = std::move(it->second.front());
      it->second.pop_front();
    } else if ((dispatch = dispatcher)) {
      // Counted under the same lock that read the dispatcher, so release() either sees this call
      // and waits for it, or has removed the dispatcher before it could be picked.
      ++dispatch->calls;
    }
  }
  changed.notify_all();
  struct Leave {
    State& s;
    ~Leave() {
      std::lock_guard lock(s.mutex);
      --s.inFlight;
    }
  } leave{*this};

  Reply reply =
      chosen ? std::move(*chosen) : Reply::withStatus(404, "no reply queued for " + r.functionId);
  // The dispatcher runs without the lock, so it may call the server's own methods and several
  // calls may overlap. Its count drops at the end of this block, before any stall, so a stalled
  // reply does not hold up a ScopedDispatcher.
  if (dispatch) {
    struct Done {
      State& s;
      Installed& installed;
      ~Done() {
        {
          std::lock_guard lock(s.mutex);
          --installed.calls;
        }
        s.changed.notify_all();
      }
    } done{*this, *dispatch};
    reply = dispatch->call(r);
  }
  // The request has been read in full by now, so a DisconnectAtStart that comes from a dispatcher
  // acts like DisconnectAfterRequest.
  if (reply.fault == Fault::DisconnectAtStart || reply.fault == Fault::DisconnectAfterRequest) {
    dropConnection(req);
    return;
  }
  // The wait keeps one of the 24 pool threads busy until releaseStalled() or stop().
  if (reply.stall && !waitForRelease()) {
    dropConnection(req);
    return;
  }
  res.status = reply.status;
  for (const auto& [name, value] : reply.headers) res.set_header(name, value);
  // These replies need a content provider, because they part the sending of the headers from that
  // of the body.
  const bool streamed = reply.chunked || reply.stallBody ||
                        reply.fault == Fault::DisconnectDuringBody ||
                        reply.fault == Fault::DisconnectAfterHeaders;
  if (!streamed) {
    res.set_content(reply.body, reply.contentType);
    return;
  }
  // The provider runs after handle() has returned, so the body is shared with the lambdas instead
  // of staying in the local reply.
  auto body = std::make_shared<const std::string>(std::move(reply.body));
  const bool hold = reply.stallBody;
  const bool cut = reply.fault == Fault::DisconnectDuringBody;
  const bool headersOnly = reply.fault == Fault::DisconnectAfterHeaders;
  auto send = [this, body, hold, cut, headersOnly](std::size_t offset, httplib::DataSink& sink) {
    // The headers are already out at this point, so the client waits in the middle of a response.
    // Stopping the server ends it without a body.
    if (offset == 0 && hold && !waitForRelease()) return false;
    if (headersOnly) return false;  // httplib closes the connection
    // Sends half of the body, rounded down: 2 of 5 bytes. The client was promised the full length
    // or a closing chunk, so it can tell that the reply was cut short.
    if (cut) {
      if (body->size() > 1) sink.write(body->data(), body->size() / 2);
      return false;  // httplib closes the connection
    }
    if (offset < body->size()) sink.write(body->data() + offset, body->size() - offset);
    return true;
  };
  if (reply.chunked) {
    res.set_chunked_content_provider(reply.contentType,
                                     [send](std::size_t offset, httplib::DataSink& sink) {
                                       // Leaving before done() omits the closing chunk, which
                                       // marks the reply as incomplete.
                                       if (!send(offset, sink)) return false;
                                       sink.done();
                                       return true;
                                     });
  } else {
    res.set_content_provider(body->size(), reply.contentType,
                             [send](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               return send(offset, sink);
                             });
  }
}

FakeServer::FakeServer(Scheme scheme) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.scheme = scheme;
  // A dropped connection must not kill the test program when the server
  // writes to it.
  ::signal(SIGPIPE, SIG_IGN);
  // The certificate has to exist before the SSL server, which takes it in its constructor.
  if (scheme == Scheme::HTTPS) {
    s.makeCertificate();
    s.server = std::make_unique<httplib::SSLServer>(s.certificate.get(), s.key.get());
  } else {
    s.server = std::make_unique<httplib::Server>();
  }
  httplib::Server& server = *s.server;
  // Enough threads for every test that holds several requests at once.
  server.new_task_queue = [] { return new httplib::ThreadPool(24); };
  // An idle kept-alive connection gives its worker back after one second.
  server.set_keep_alive_timeout(1);
  server.set_tcp_nodelay(true);  // headers and body go out in separate writes
  // Runs before the body is read, the only point where DisconnectAtStart can cut an upload early.
  // Only queued replies are looked at here; a dispatcher wants the whole request.
  server.set_pre_routing_handler([&s](const httplib::Request& req, httplib::Response&) {
    const std::string id = functionIdOf(req.path);
    {
      std::lock_guard lock(s.mutex);
      ++s.headers;
      auto it = s.queued.find(id);
      if (it == s.queued.end() || it->second.empty() ||
          it->second.front().fault != Fault::DisconnectAtStart) {
        return httplib::Server::HandlerResponse::Unhandled;
      }
      // The cut uses up its reply, so a retry by the client gets the next one in the queue. The
      // request is recorded without a body.
      it->second.pop_front();
      s.records.push_back(s.record(req, false));
    }
    s.changed.notify_all();
    dropConnection(req);
    return httplib::Server::HandlerResponse::Handled;
  });
  auto handler = [&s](const httplib::Request& req, httplib::Response& res) { s.handle(req, res); };
  // The library refuses url-encoded forms above 8 KB, and a picture upload
  // carries its bytes in the form: upload forms are read whole here and
  // parsed as the library would.
  server.Post(".*/uploadImage", [&s](const httplib::Request& req, httplib::Response& res,
                                     const httplib::ContentReader& reader) {
    // The library hands over a const request with its body unread, so a copy is filled in and
    // passed on to handle().
    httplib::Request whole = req;
    if (req.is_multipart_form_data()) {
      httplib::MultipartFormDataItems items;
      // The first callback opens a part and the second brings its bytes, perhaps in several
      // pieces, which belong to the part opened last.
      reader(
          [&items](const httplib::MultipartFormData& item) {
            items.push_back(item);
            return true;
          },
          [&items](const char* data, std::size_t size) {
            items.back().content.append(data, size);
            return true;
          });
      for (auto& item : items) whole.files.emplace(item.name, std::move(item));
      s.handle(whole, res);
      return;
    }
    reader([&whole](const char* data, std::size_t size) {
      whole.body.append(data, size);
      return true;
    });
    if (whole.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
      httplib::detail::parse_query_text(whole.body, whole.params);
    }
    s.handle(whole, res);
  });
  // All methods and paths share one handler, so a reply queued for a function id answers it
  // whatever the method.
  server.Get(".*", handler);
  server.Post(".*", handler);
  server.Put(".*", handler);
  server.Patch(".*", handler);
  server.Delete(".*", handler);
  server.Options(".*", handler);

  // The system picks a free port, so several servers can run side by side. Binding here, before
  // the thread starts, makes the port known to the constructor.
  s.port = server.bind_to_any_port("127.0.0.1");
  s.thread = std::thread([&server] { server.listen_after_bind(); });
  // stop() is only heard once the accept loop runs.
  while (!server.is_running()) std::this_thread::yield();

  if (scheme == Scheme::HTTPS) {
    // The port in the name keeps servers that live at the same time from overwriting each other's
    // file.
    auto path = platform::AppFolders::tmp() / ("fake-server-" + std::to_string(s.port) + ".pem");
    platform::writeFileAtomically(path, s.certificatePEM);
    s.certificateFile = path.string();
  }
}

FakeServer::~FakeServer() {
  stop();
  State& s = *state_;
  if (!s.certificateFile.empty()) {
    std::error_code ec;
    // A failed removal is ignored through the error code, since a destructor must not throw.
    std::filesystem::remove(s.certificateFile, ec);
  }
}

// May be called again, as the destructor does after a test's own call: the join is skipped once
// done. The stopping flag is not reset, so a stopped server stays stopped, but its records can
// still be read.
void FakeServer::stop() {
  State& s = *state_;
  {
    std::lock_guard lock(s.mutex);
    s.stopping = true;
  }
  // Stalled replies give up at once, so no worker waits for a release that
  // will not come.
  s.changed.notify_all();
  // The accept loop ends; the library then drains the requests it has
  // accepted and joins its workers before the listening thread returns.
  s.server->stop();
  if (s.thread.joinable()) s.thread.join();
}

int FakeServer::port() const {
  return state_->port;
}

std::string FakeServer::origin() const {
  return std::string(state_->scheme == Scheme::HTTPS ? "https" : "http") +
         "://127.0.0.1:" + std::to_string(state_->port);
}

// The closing slash lets a function id be appended directly: base plus "getBusList" is what
// functionIdOf() takes apart again.
std::string FakeServer::baseURL() const {
  return origin() + "/ugw-web/";
}

// The path is appended as it is and must bring its own leading slash.
std::string FakeServer::url(std::string_view path) const {
  return origin() + std::string(path);
}

void FakeServer::reply(std::string functionId, std::string jsonBody) {
  reply(std::move(functionId), Reply::json(std::move(jsonBody)));
}

// Replies to one function id are given in the order they were queued, each once. Queueing while
// the server runs is allowed.
void FakeServer::reply(std::string functionId, Reply reply) {
  std::lock_guard lock(state_->mutex);
  state_->queued[std::move(functionId)].push_back(std::move(reply));
}

// An empty function removes the dispatcher. Calls already running in the old one are not waited
// for: its function object stays alive until they end, but what it captured by reference is the
// caller's to keep. ScopedDispatcher does wait.
void FakeServer::setDispatcher(Dispatcher dispatcher) {
  auto installed = dispatcher ? std::make_shared<State::Installed>(std::move(dispatcher)) : nullptr;
  std::lock_guard lock(state_->mutex);
  state_->dispatcher = std::move(installed);
}

// Replaces whatever dispatcher was set; the earlier one does not come back when this object goes.
// The server must outlive this object, which keeps a plain pointer to it.
FakeServer::ScopedDispatcher::ScopedDispatcher(FakeServer& server, Dispatcher dispatcher)
    : server_(&server) {
  auto installed = std::make_shared<State::Installed>(std::move(dispatcher));
  token_ = installed;
  std::lock_guard lock(server.state_->mutex);
  server.state_->dispatcher = std::move(installed);
}

// Emptying the source's server pointer makes its later release() do nothing, so the dispatcher is
// removed once.
FakeServer::ScopedDispatcher::ScopedDispatcher(ScopedDispatcher&& other) noexcept
    : server_(std::exchange(other.server_, nullptr)), token_(std::move(other.token_)) {}

FakeServer::ScopedDispatcher& FakeServer::ScopedDispatcher::operator=(
    ScopedDispatcher&& other) noexcept {
  if (this != &other) {
    // Gives up the dispatcher held so far, waiting for its calls, before taking over the other.
    // The self-assignment check keeps that from removing the very one to be kept.
    release();
    server_ = std::exchange(other.server_, nullptr);
    token_ = std::move(other.token_);
  }
  return *this;
}

FakeServer::ScopedDispatcher::~ScopedDispatcher() {
  release();
}

// After this returns, no call of the dispatcher is running or can begin, so what it captured may
// be destroyed. Calling it from inside the dispatcher would wait for itself for ever.
void FakeServer::ScopedDispatcher::release() {
  if (!server_ || !token_) return;
  State& s = *server_->state_;
  const auto* installed = static_cast<const State::Installed*>(token_.get());
  std::unique_lock lock(s.mutex);
  // If another dispatcher has been installed since, that one stays; the running calls of this one
  // are still waited for.
  if (s.dispatcher.get() == installed) s.dispatcher.reset();
  s.changed.wait(lock, [installed] { return installed->calls == 0; });
  lock.unlock();
  server_ = nullptr;
  // Reset last, because the pointer used in the wait leads into what the token owns.
  token_.reset();
}

// Lets go of replies stalled before the headers and of held bodies alike, for all function ids at
// once.
void FakeServer::releaseStalled() {
  {
    std::lock_guard lock(state_->mutex);
    state_->released = true;
  }
  state_->changed.notify_all();
}

// Returns a copy taken under the lock, so the caller can walk through it while workers add more.
std::vector<FakeServer::Request> FakeServer::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->records;
}

std::size_t FakeServer::requestCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->records.size();
}

// Runs ahead of requestCount() while a body is still on its way, which shows that an upload has
// begun but not ended.
std::size_t FakeServer::headersReceived() const {
  std::lock_guard lock(state_->mutex);
  return state_->headers;
}

// The highest number of requests in handle() at the same moment since the start; it does not fall
// when they end.
std::size_t FakeServer::peakConcurrency() const {
  std::lock_guard lock(state_->mutex);
  return state_->peak;
}

// Empty for a plain HTTP server, as are the certificate file and the pin.
std::string FakeServer::certificatePEM() const {
  return state_->certificatePEM;
}

std::string FakeServer::certificateFile() const {
  return state_->certificateFile;
}

std::string FakeServer::publicKeyPin() const {
  return state_->pin;
}
