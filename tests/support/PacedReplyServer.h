// PacedReplyServer: one connection on 127.0.0.1 whose reply the test writes
// itself, a chunk at a time, so each chunk is a real separate arrival rather
// than a timing accident. It reads the request head on its own thread, then
// waits for the test's `send` calls.
//
// Ownership: owned by the test; a fixture calls stop() in TearDown once its
// client is gone, and the destructor calls it too. Thread: the test's; the
// accept runs on a thread of its own, joined by stop().
#pragma once

#include <atomic>
#include <string>
#include <thread>

class PacedReplyServer {
 public:
  PacedReplyServer();
  ~PacedReplyServer();
  PacedReplyServer(const PacedReplyServer&) = delete;
  PacedReplyServer& operator=(const PacedReplyServer&) = delete;

  std::string url() const;
  // Whether the request has arrived (then `send` reaches the client).
  bool hasRequest() const { return connection_ >= 0; }
  void send(const std::string& bytes);
  // Ends the reply early, as a peer that goes away and takes no new
  // connection.
  void close();
  // Refuses new connections, ends the one it has and joins its thread.
  // Idempotent.
  void stop();

 private:
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  // The accepted connection, before and after its request head is read.
  std::atomic<int> accepted_{-1};
  std::atomic<int> connection_{-1};
  std::thread thread_;
};
