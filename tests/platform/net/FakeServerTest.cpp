// The fake server's own lifetime rules, which every network test leans on:
// a request whose reading ends while the server stops is refused with 503
// and never reaches the dispatcher (whose captures may be going), and a
// scoped dispatcher, going away, waits out a call of it in progress.
#include "support/FakeServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "support/Watchdog.h"

namespace {

using Reply = FakeServer::Reply;

bool eventually(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWatchdog);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A plain TCP connection to the server, written and read by hand so a test
// decides when each byte of a request goes.
class Connection {
 public:
  explicit Connection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Connection() { ::close(fd_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool connected() const { return connected_; }
  void send(const std::string& bytes) {
    ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  // The status of the reply's first line; none when the connection ends first.
  std::optional<int> status() {
    std::string got;
    char c = 0;
    while (got.find("\r\n") == std::string::npos && ::recv(fd_, &c, 1, 0) == 1) got += c;
    if (got.rfind("HTTP/1.1 ", 0) != 0 || got.size() < 12) return std::nullopt;
    return std::stoi(got.substr(9, 3));
  }

 private:
  int fd_;
  bool connected_ = false;
};

std::string postHead(std::size_t length) {
  return "POST /ugw-web/f HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
         "Content-Length: " +
         std::to_string(length) + "\r\n\r\n";
}

TEST(FakeServerTest, ARequestReadWhileTheServerStopsIsAnswered503AndNotDispatched) {
  FakeServer server;
  std::atomic<int> dispatched{0};
  const FakeServer::ScopedDispatcher answers(server, [&dispatched](const FakeServer::Request&) {
    ++dispatched;
    return Reply::json("{}");
  });
  Connection connection(server.port());
  ASSERT_TRUE(connection.connected());
  // The headers and half the body: the server is reading this request.
  connection.send(postHead(4) + "ab");
  ASSERT_TRUE(eventually([&] { return server.headersReceived() == 1; }));

  std::thread stopping([&server] { server.stop(); });
  // It no longer accepts: stop() is under way and waits for this request.
  EXPECT_TRUE(eventually([&] { return !Connection(server.port()).connected(); }));
  connection.send("cd");
  EXPECT_EQ(connection.status(), 503);
  stopping.join();
  EXPECT_EQ(dispatched, 0);
  ASSERT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(server.requests()[0].body, "abcd");
}

TEST(FakeServerTest, AScopedDispatcherGoingAwayWaitsForItsCallInProgress) {
  FakeServer server;
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false, open = false, returned = false;
  std::optional<FakeServer::ScopedDispatcher> answers;
  answers.emplace(server, [&](const FakeServer::Request&) {
    std::unique_lock lock(mutex);
    // Only the held call waits: a probe that still meets this dispatcher
    // (the leaving thread has not released it yet) is answered at once.
    if (entered) return Reply::json("{}");
    entered = true;
    changed.notify_all();
    changed.wait(lock, [&] { return open; });
    returned = true;
    return Reply::json("{}");
  });
  Connection held(server.port());
  held.send(postHead(0));
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(
        changed.wait_for(lock, std::chrono::duration<double>(kWatchdog), [&] { return entered; }));
  }

  bool returnedWhenGone = false;
  std::thread leaving([&] {
    answers.reset();
    std::lock_guard lock(mutex);
    returnedWhenGone = returned;
  });
  // Once it is no longer consulted (a new request meets no dispatcher), the
  // call in progress may return.
  EXPECT_TRUE(eventually([&] {
    Connection probe(server.port());
    probe.send(postHead(0));
    return probe.status() == 404;
  }));
  {
    std::lock_guard lock(mutex);
    open = true;
  }
  changed.notify_all();
  leaving.join();
  EXPECT_TRUE(returnedWhenGone);
  EXPECT_EQ(held.status(), 200);
}

}  // namespace
