// HTTPRequest: one HTTP exchange: what to send, the blocks to run as it goes,
// and, once it has run, the reply.
//
// The caller builds it on the main thread and hands it to an HTTPClient
// (startAsynchronous() uses the shared client). The client holds the request
// until it reports, and reports on the main run loop, in this order: the
// reply's headers, body chunks and progress as they come, then exactly one of
// the completion block (a reply of any status) or the failed block (error()
// tells why); both are one-shots. After that last report every block is
// dropped, so a block may hold what it needs without making a cycle; still,
// bind blocks to a weak reference of their receiver (platform::weakBind). A
// cancelled request never reports again.
//
// Repeatable: whether the client may send the request a second time on its
// own. libcurl quietly sends a request again on a new connection when a
// kept-alive connection it reused dies before any byte of the reply, and
// the client asks a repeatable one once more, on a fresh connection, when
// its connection drops after part of the reply (its blocks still hear one
// reply); that is right for a read, but the server may already have acted
// on a submission. A request marked not repeatable never rides a reused
// connection, so a connection lost after it went out is its failure
// (kNetworkConnectionLost), reported once; nor is it redirected, since the
// next leg could: a redirect is its reply. The default fails closed: unless
// its caller says otherwise, a GET or HEAD is repeatable and any other
// method is sent once.
//
// Bodies: post values become a form ("application/x-www-form-urlencoded;
// charset=utf-8", fields in the order given, names and values percent-escaped
// as UTF-8 with only the RFC 3986 unreserved characters kept, so a space is
// "%20", never "+"); or a raw body with its content type, which goes out in
// place of any post values. Adding any body turns a GET into a POST.
//
// Ownership: shared (requestWithURL or make_shared). Thread: main.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/OneShot.h"
#include "platform/net/HTTPError.h"

namespace platform {

class HTTPClient;

class HTTPRequest : public NSObject {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;
  using Headers = std::vector<std::pair<std::string, std::string>>;
  static constexpr double kDefaultTimeOutSeconds = 60;
  static constexpr const char* kFormContentType =
      "application/x-www-form-urlencoded; charset=utf-8";

  static std::shared_ptr<HTTPRequest> requestWithURL(std::string url);
  explicit HTTPRequest(std::string url);
  ~HTTPRequest() override;

  // --- What to send ---
  const std::string& url() const { return url_; }
  const std::string& requestMethod() const { return method_; }
  void setRequestMethod(std::string method);
  // Ignored (with a log line naming the header) when the name or value would
  // break the header block: empty name, ':' in the name, CR, LF or NUL.
  void addRequestHeader(std::string name, std::string value);
  const Headers& requestHeaders() const { return requestHeaders_; }
  // The whole exchange, from the moment it leaves the client's queue, must
  // end within this many seconds (run-loop clock).
  double timeOutSeconds() const { return timeOut_; }
  void setTimeOutSeconds(double seconds);
  // See "Repeatable" above; read when the exchange starts. Unless set, it
  // follows the method as it is then.
  bool isRepeatable() const;
  void setRepeatable(bool repeatable) { repeatable_ = repeatable; }

  // Appends a form field.
  void addPostValue(std::string name, std::string value);
  // Removes every earlier field of that name, then appends it.
  void setPostValue(std::string name, std::string value);
  // The same as setPostValue() of each field in turn, in one step.
  void setPostValues(Fields fields);
  // Bytes sent as they are, with their content type.
  void setPostBody(std::string bytes, std::string contentType);

  // The body as it goes on the wire, with its content type (empty for none).
  std::pair<std::string, std::string> encodedBody() const;

  // Travels with the request, untouched by the client.
  const std::any& userInfo() const { return userInfo_; }
  void setUserInfo(std::any info) { userInfo_ = std::move(info); }

  // --- Blocks, all run on the main thread ---
  using Block = std::function<void(HTTPRequest&)>;
  // The last report of an exchange: runs at most once.
  using FinalBlock = OneShot<void(HTTPRequest&)>;
  // A reply came, whatever its status.
  void setCompletionBlock(FinalBlock block) { completion_ = std::move(block); }
  // No reply: error() says why.
  void setFailedBlock(FinalBlock block) { failed_ = std::move(block); }
  // The final reply's status and headers arrived (before any body chunk).
  void setHeadersReceivedBlock(Block block) { headersReceived_ = std::move(block); }
  // Body bytes as they arrive. When set, the chunks are not also collected:
  // responseData() stays empty.
  void setDataReceivedBlock(std::function<void(HTTPRequest&, std::string_view)> block) {
    dataReceived_ = std::move(block);
  }
  // Bytes of the body sent so far, of `total`.
  void setUploadProgressBlock(std::function<void(HTTPRequest&, std::uint64_t, std::uint64_t)> b) {
    uploadProgress_ = std::move(b);
  }
  // Bytes received so far, and the announced length (-1 when none).
  void setDownloadProgressBlock(std::function<void(HTTPRequest&, std::uint64_t, std::int64_t)> b) {
    downloadProgress_ = std::move(b);
  }

  // --- Running ---
  // On the shared client.
  void startAsynchronous();
  // Blocks the calling thread until the exchange ends; no block runs, the
  // reply or error() tells the outcome.
  void startSynchronous();
  // Ends the exchange silently: no block of this request runs afterwards,
  // even when its reply had already arrived but was not yet reported.
  void cancel();
  bool isCancelled() const { return state_ == State::Cancelled; }

  // --- The reply ---
  int responseStatusCode() const { return status_; }
  // The announced body length; -1 when the reply announced none.
  std::int64_t expectedContentLength() const { return expectedLength_; }
  // The body; empty when the reply had none (or a data block took it).
  const std::string& responseData() const { return data_; }
  // Lets go of the body once the one who reads it is done (a long reply,
  // read and reported): responseData() is empty from then on.
  void releaseResponseData() { std::string().swap(data_); }
  const std::optional<HTTPError>& error() const { return error_; }

 private:
  friend class HTTPClient;
  friend class HTTPRequestTestApi;
  enum class State { Ready, Running, Finished, Failed, Cancelled };
  // setPostValues() checks a form this long for repeated names pair by pair.
  static constexpr std::size_t kMaxFieldsTakenWhole = 32;
  void resetReply();
  void dropBlocks();

  std::string url_;
  std::string method_ = "GET";
  bool methodChosen_ = false;
  Headers requestHeaders_;
  double timeOut_ = kDefaultTimeOutSeconds;
  // None: the method decides (see isRepeatable).
  std::optional<bool> repeatable_;
  Fields postValues_;
  // The bytes and their content type.
  std::optional<std::pair<std::string, std::string>> rawBody_;
  std::any userInfo_;

  FinalBlock completion_;
  FinalBlock failed_;
  Block headersReceived_;
  std::function<void(HTTPRequest&, std::string_view)> dataReceived_;
  std::function<void(HTTPRequest&, std::uint64_t, std::uint64_t)> uploadProgress_;
  std::function<void(HTTPRequest&, std::uint64_t, std::int64_t)> downloadProgress_;

  State state_ = State::Ready;
  std::weak_ptr<HTTPClient> client_;
  std::uint64_t exchangeId_ = 0;
  int status_ = 0;
  Headers responseHeaders_;
  std::int64_t expectedLength_ = -1;
  std::string data_;
  std::optional<HTTPError> error_;
};

}  // namespace platform
