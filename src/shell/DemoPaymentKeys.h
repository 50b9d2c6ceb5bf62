// DemoPaymentKeys: the key pair a demo session makes for its online
// payments. The first payment that signs asks for it; a worker searches it
// and writes the two files, and the result lands on the main thread, where
// the payments waiting for it take their next step. Meanwhile the run loop
// counts as busy. Dropped before its worker ends, it stops the search and
// waits for the worker.
//
// Ownership: DemoPayments holds it; the order key preparer refers to it
// weakly. Thread: main (the search runs on a worker it owns).
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace shell {

struct DemoPaymentKeys : std::enable_shared_from_this<DemoPaymentKeys> {
  std::filesystem::path folder;
  std::filesystem::path privateFile;
  std::filesystem::path publicFile;
  std::atomic<bool> cancel{false};
  std::future<bool> written;
  // Whether the files were written, once the search has landed.
  std::optional<bool> made;
  // The payments' next steps, run once the key has landed.
  std::vector<std::function<void()>> waiting;
  int busyProbe = 0;

  // Starts the search, unless it has begun or ended.
  void ask();
  // Takes the search's result, blocking until the worker has finished when
  // it has not yet, and runs the waiting steps.
  void land();
  void endBusy();
  ~DemoPaymentKeys();
};

}  // namespace shell
