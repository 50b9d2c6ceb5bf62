/*
 * Accepts one loopback connection on a worker thread, reads to the blank line ending the request
 * head, then lets the test's thread write raw reply bytes to it. The descriptor is published
 * twice: in accepted_ so stop() can interrupt the read, then in connection_ once sending may
 * begin.
 */
#include "support/PacedReplyServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

PacedReplyServer::PacedReplyServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  auto* raw = reinterpret_cast<sockaddr*>(&addr);
  // The zeroed port makes bind pick a free one, which getsockname reads back for url().
  if (::bind(listener_, raw, len) != 0 || ::listen(listener_, 1) != 0 ||
      ::getsockname(listener_, raw, &len) != 0) {
    return;
  }
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] {
    const int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    accepted_ = fd;
    // A stop() that came before the store above did not see the connection.
    if (stopping_) ::shutdown(fd, SHUT_RDWR);
    std::string request;
    char buf[1024];
    // Searches everything gathered so far, because the terminator may be split across two reads.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<std::size_t>(n));
    }
    connection_ = fd;
  });
}

PacedReplyServer::~PacedReplyServer() {
  stop();
}

void PacedReplyServer::stop() {
  if (stopping_.exchange(true)) return;
  ::shutdown(listener_, SHUT_RDWR);
  if (const int fd = accepted_; fd >= 0) ::shutdown(fd, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  // Closed only after the join, so the thread can't touch a reused descriptor number.
  if (const int fd = accepted_; fd >= 0) ::close(fd);
  connection_ = -1;
  ::close(listener_);
}

std::string PacedReplyServer::url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/p.png";
}

void PacedReplyServer::send(const std::string& bytes) {
  for (std::size_t sent = 0; sent < bytes.size();) {
    // A send may be partial: if 4 of 10 bytes go, the next starts at offset 4 with 6 left.
    // MSG_NOSIGNAL turns a vanished peer into an error return instead of SIGPIPE.
    const ssize_t n = ::send(connection_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

void PacedReplyServer::close() {
  ::shutdown(connection_, SHUT_RDWR);
  // Gone for good: a client that asks again is refused.
  ::shutdown(listener_, SHUT_RDWR);
}
