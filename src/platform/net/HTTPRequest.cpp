#include "platform/net/HTTPRequest.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/foundation/Log.h"
#include "platform/net/HTTPClient.h"

namespace platform {
namespace {

// The RFC 3986 unreserved characters, the only ones a form keeps as they
// are; a table, so no locale is asked about each byte.
constexpr std::array<bool, 256> kUnreserved = [] {
  std::array<bool, 256> keep{};
  for (int c = 'a'; c <= 'z'; ++c) keep[static_cast<std::size_t>(c)] = true;
  for (int c = 'A'; c <= 'Z'; ++c) keep[static_cast<std::size_t>(c)] = true;
  for (int c = '0'; c <= '9'; ++c) keep[static_cast<std::size_t>(c)] = true;
  for (char c : {'-', '.', '_', '~'}) keep[static_cast<unsigned char>(c)] = true;
  return keep;
}();

std::size_t escapedSize(std::string_view text) {
  std::size_t size = 0;
  for (unsigned char c : text) size += kUnreserved[c] ? 1 : 3;
  return size;
}

// Writes the escaped text at `out`, which has room for escapedSize(text);
// returns where it ends.
char* writeEscaped(char* out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (kUnreserved[c]) {
      *out++ = static_cast<char>(c);
    } else {
      *out++ = '%';
      *out++ = kHex[c >> 4];
      *out++ = kHex[c & 0x0F];
    }
  }
  return out;
}

std::string withoutLineBreaks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '\r' && c != '\n' && c != '\0') out += c;
  }
  return out;
}

}  // namespace

std::shared_ptr<HTTPRequest> HTTPRequest::requestWithURL(std::string url) {
  return std::make_shared<HTTPRequest>(std::move(url));
}

HTTPRequest::HTTPRequest(std::string url) : url_(std::move(url)) {}

HTTPRequest::~HTTPRequest() = default;

void HTTPRequest::setRequestMethod(std::string method) {
  method_ = std::move(method);
  methodChosen_ = true;
}

void HTTPRequest::addRequestHeader(std::string name, std::string value) {
  auto breaks = [](const std::string& s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
  };
  if (name.empty() || name.find(':') != std::string::npos || breaks(name) || breaks(value)) {
    log("HTTP request header refused: " + withoutLineBreaks(name));
    return;
  }
  requestHeaders_.emplace_back(std::move(name), std::move(value));
}

bool HTTPRequest::isRepeatable() const {
  // Methods are case-sensitive: "get" is some other method, sent once.
  return repeatable_.value_or(method_ == "GET" || method_ == "HEAD");
}

void HTTPRequest::setTimeOutSeconds(double seconds) {
  timeOut_ = seconds > 0 ? seconds : kDefaultTimeOutSeconds;
}

void HTTPRequest::addPostValue(std::string name, std::string value) {
  // A form has some ten fields (a call's parameters and client fields):
  // room for them at the first, not grown one doubling at a time.
  if (postValues_.empty()) postValues_.reserve(16);
  postValues_.emplace_back(std::move(name), std::move(value));
  if (!methodChosen_) method_ = "POST";
}

void HTTPRequest::setPostValue(std::string name, std::string value) {
  std::erase_if(postValues_, [&](const auto& field) { return field.first == name; });
  addPostValue(std::move(name), std::move(value));
}

void HTTPRequest::setPostValues(Fields fields) {
  // A call's form (its parameters and client fields) has no name twice and
  // comes to a request with none yet: then it is taken whole.
  const auto repeats = [&fields] {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      for (std::size_t j = i + 1; j < fields.size(); ++j) {
        if (fields[i].first == fields[j].first) return true;
      }
    }
    return false;
  };
  if (!postValues_.empty() || fields.size() > kMaxFieldsTakenWhole || repeats()) {
    for (auto& [name, value] : fields) setPostValue(std::move(name), std::move(value));
    return;
  }
  if (fields.empty()) return;
  postValues_ = std::move(fields);
  if (!methodChosen_) method_ = "POST";
}

void HTTPRequest::setPostBody(std::string bytes, std::string contentType) {
  rawBody_.emplace(std::move(bytes), std::move(contentType));
  if (!methodChosen_) method_ = "POST";
}

std::pair<std::string, std::string> HTTPRequest::encodedBody() const {
  if (rawBody_) return *rawBody_;
  if (!postValues_.empty()) {
    // Measured first, so the body is written into one block of its size.
    std::size_t size = postValues_.size() * 2 - 1;  // every "=" and "&"
    for (const auto& [name, value] : postValues_) size += escapedSize(name) + escapedSize(value);
    std::string body(size, '\0');
    char* out = body.data();
    bool first = true;
    for (const auto& [name, value] : postValues_) {
      if (!first) *out++ = '&';
      first = false;
      out = writeEscaped(out, name);
      *out++ = '=';
      out = writeEscaped(out, value);
    }
    return {std::move(body), kFormContentType};
  }
  return {};
}

void HTTPRequest::startAsynchronous() {
  // This object's owner, as a request: no cast is needed to say so.
  std::shared_ptr<NSObject> owner = weak_from_this().lock();
  HTTPClient::shared()->start(owner ? std::shared_ptr<HTTPRequest>(std::move(owner), this)
                                    : nullptr);
}

void HTTPRequest::startSynchronous() {
  HTTPClient::shared()->startSynchronous(*this);
}

void HTTPRequest::cancel() {
  if (state_ != State::Running) return;
  if (auto client = client_.lock()) {
    client->cancel(*this);
  } else {
    state_ = State::Cancelled;
    dropBlocks();
  }
}

void HTTPRequest::resetReply() {
  status_ = 0;
  responseHeaders_.clear();
  expectedLength_ = -1;
  data_.clear();
  error_.reset();
}

void HTTPRequest::dropBlocks() {
  completion_ = nullptr;
  failed_ = nullptr;
  headersReceived_ = nullptr;
  dataReceived_ = nullptr;
  uploadProgress_ = nullptr;
  downloadProgress_ = nullptr;
}

}  // namespace platform
