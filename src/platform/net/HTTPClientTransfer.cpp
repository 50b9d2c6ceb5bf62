// One exchange's libcurl side: its easy handle set up from what the request
// asked, and the callbacks that take the reply's headers, body and upload
// progress on the network thread, posting each report to the main loop, and
// that hold a second asking to what the first one told.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/net/HTTPClientCore.h"

namespace platform {
namespace {

using namespace httpclient;

std::string_view trim(std::string_view text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Runs `read` on a NUL-terminated copy of `text`, for the C readers of
// numbers: a short text (every status line and length) is copied to the
// stack, not to the heap.
template <class Read>
auto onTerminated(std::string_view text, Read read) {
  char buffer[64];
  if (text.size() < sizeof buffer) {
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return read(static_cast<const char*>(buffer));
  }
  return read(std::string(text).c_str());
}

bool isFollowedRedirect(int status, const HTTPRequest::Headers& headers) {
  if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) {
    return false;
  }
  return std::any_of(headers.begin(), headers.end(),
                     [](const auto& h) { return equalsIgnoringCase(h.first, "location"); });
}

// FNV-1a: enough to tell a repeated body from another one.
std::uint64_t digestOf(std::uint64_t digest, std::string_view bytes) {
  for (unsigned char c : bytes) {
    digest ^= c;
    digest *= 1099511628211ull;
  }
  return digest;
}

}  // namespace

using namespace httpclient;

HTTPClient::Core::Transfer::~Transfer() {
  // A few handles are kept for the next exchanges, as a caller of the
  // easy interface would keep its one handle.
  if (easy && posts && core.spareHandles.size() < kMaxConcurrentExchanges) {
    core.spareHandles.push_back(easy);
  } else if (easy) {
    curl_easy_cleanup(easy);
  }
  if (sharesHeaders) {
    --core.sharedHeaderUsers;
  } else {
    curl_slist_free_all(headerList);
  }
}

bool HTTPClient::Core::Transfer::asksAgainAfter(CURLcode result) const {
  const bool cutShort = result == CURLE_PARTIAL_FILE || result == CURLE_RECV_ERROR;
  return cutShort && out.repeatable && !askedAgain && !tooLarge && (status != 0 || received);
}

void HTTPClient::Core::Transfer::prepareToAskAgain(CURLcode result) {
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

CURLcode HTTPClient::Core::Transfer::outcome(CURLcode result) {
  if (!askedAgain || tooLarge || result == CURLE_OPERATION_TIMEDOUT) return result;
  if (result == CURLE_OK && received >= told) return result;
  errorBuffer[0] = '\0';  // the second asking's words, not the drop's
  return drop;
}

bool HTTPClient::Core::setUp(Transfer& t) {
  // A kept handle still holds every option that is the same for all
  // exchanges; only those that differ from one exchange to the next are set
  // again, each to its value for this exchange (its default when this one
  // does not use it), as libcurl copies or parses some of the others
  // (the protocols, user agent and proxy list) at every setting.
  const bool kept = t.posts && !spareHandles.empty();
  if (kept) {
    t.easy = spareHandles.back();
    spareHandles.pop_back();
  } else {
    t.easy = curl_easy_init();
  }
  if (!t.easy) return false;
  CURL* e = t.easy;
  if (!kept) {
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &setUpTLS);
    if (!options.pinnedPublicKey.empty()) {
      curl_easy_setopt(e, CURLOPT_PINNEDPUBLICKEY, options.pinnedPublicKey.c_str());
    }
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxReplyBytes));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_NOPROXY, options.noProxy.c_str());
    curl_easy_setopt(e, CURLOPT_USERAGENT, options.userAgent.c_str());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onWrite);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &onProgress);
  }
  curl_easy_setopt(e, CURLOPT_URL, t.out.url.c_str());
  t.tls.authorities = options.authorities.empty() ? nullptr : &options.authorities;
  t.tls.note = std::make_shared<PeerNote>();
  curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &t.tls);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, t.out.wantsUploadProgress ? 0L : 1L);
  if (!setUpHeaders(t)) return false;
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.sharesHeaders ? sharedHeaderList : t.headerList);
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
  curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, t.out.repeatable ? 0L : 1L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, t.out.repeatable ? 1L : 0L);

  const std::string& method = t.out.method;
  const bool hasBody = !t.out.body.empty();
  if (kept) {
    // Back to libcurl's own: a GET with no body and no method of its own.
    // Giving the body (even none) makes the request a POST, so that goes
    // first.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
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

bool HTTPClient::Core::setUpHeaders(Transfer& t) {
  const auto makeList = [&t](curl_slist*& list) {
    for (const auto& line : t.out.headerLines) {
      curl_slist* grown = curl_slist_append(list, line.c_str());
      if (!grown) return false;
      list = grown;
    }
    return true;
  };
  if (!t.posts) return makeList(t.headerList);
  if (!sharedHeaderList || t.out.headerLines != sharedHeaderLines) {
    if (sharedHeaderUsers > 0) return makeList(t.headerList);
    releaseSharedHeaders();
    curl_slist* list = nullptr;
    if (!makeList(list)) {
      curl_slist_free_all(list);
      return false;
    }
    sharedHeaderList = list;
    sharedHeaderLines = t.out.headerLines;
  }
  t.sharesHeaders = true;
  ++sharedHeaderUsers;
  return true;
}

void HTTPClient::Core::releaseSharedHeaders() {
  curl_slist_free_all(sharedHeaderList);
  sharedHeaderList = nullptr;
  sharedHeaderLines.clear();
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
                   : onTerminated(line.substr(space + 1),
                                  [](const char* text) { return std::atoi(text); });
    t.headers.clear();
    t.setCookie.clear();
    t.expected = -1;
    return length;
  }
  if (line.empty()) return endOfHeaders(t) ? length : 0;
  auto colon = line.find(':');
  if (colon == std::string_view::npos) return length;
  const std::string_view name = trim(line.substr(0, colon));
  const std::string_view value = trim(line.substr(colon + 1));
  if (equalsIgnoringCase(name, "set-cookie")) t.setCookie.emplace_back(value);
  if (equalsIgnoringCase(name, "content-length")) {
    onTerminated(value, [&t](const char* text) {
      char* end = nullptr;
      long long n = std::strtoll(text, &end, 10);
      if (end && *end == '\0' && n >= 0) t.expected = n;
      return 0;
    });
  }
  // A reply has a handful of header lines: room for them at the first.
  if (t.headers.empty()) t.headers.reserve(8);
  t.headers.emplace_back(name, value);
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

}  // namespace platform
