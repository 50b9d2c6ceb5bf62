// DemoServer: a stand-in of the application server, with demo data, on
// 127.0.0.1 only.
//
// It answers every server function at "<base>/ugw-web/<functionId>?" (a form
// POST, or a GET with the same fields in the query) from the JSON file
// <data>/<functionId>.json, with the little logic a demo needs: accounts
// (the demo account and those registered, DemoAccounts) that log in and out
// with a session cookie, lists sliced by "pageNum" and "pageSize", replies
// that vary with one parameter, counters that rise as they are asked, and
// "{{base}}" in the data replaced by the server's own address. Pictures are served from <pictures>
// at "/demo/pictures/NAME.png", detail pages from <data>/pages at "/demo/pages/NAME.html".
// README.md beside this file describes the data conventions and the demo account.
//
// Ownership: whoever starts it (the app when it has no server setting, the
// talvenor-demo-server program, a test) holds it; destroying it stops it.
// Thread: start() and stop() from one thread; requests are answered on the
// server's own threads, which share the accounts, sessions and wallet (each
// under its own lock).
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace demo {

class DemoServer {
 public:
  struct Options {
    std::filesystem::path dataDir = defaultDataDir();
    std::filesystem::path picturesDir = defaultPicturesDir();
    // Called with one line per request (the program prints them).
    std::function<void(const std::string&)> requestLog;
    // How long a verification code stays good (0: stale at once), and a
    // line per code issued (the demo sends no text messages).
    std::chrono::seconds codeLifetime{300};
    std::function<void(const std::string&)> codeLog;
    // At most this many connections served at once, each on a thread made
    // when a connection finds no free one; more wait for one to close.
    std::size_t workers = severalClientsWorkers();
  };

  // Enough for one app's connections at once (its clients' exchanges, the
  // picture downloads and a page): what the app's own server needs.
  static constexpr std::size_t kOneAppWorkers = 8;
  // Enough for several clients at once: the stand-alone program's.
  static std::size_t severalClientsWorkers();

  // The data and pictures beside this file in the source tree.
  static std::filesystem::path defaultDataDir();
  static std::filesystem::path defaultPicturesDir();

  DemoServer();
  explicit DemoServer(Options options);
  ~DemoServer();
  DemoServer(const DemoServer&) = delete;
  DemoServer& operator=(const DemoServer&) = delete;

  // Listens on 127.0.0.1:`port` (0: a free port) and serves on threads of its
  // own. Returns the base URL, "http://127.0.0.1:PORT/ugw-web/"; empty when
  // the port cannot be had. A running server is left as it is.
  std::string start(int port = 0);
  void stop();

  bool isRunning() const;
  int port() const;
  // "http://127.0.0.1:PORT/ugw-web/" while running, else empty.
  std::string baseURL() const;
  // Its root, where the web pages are: "http://127.0.0.1:PORT/" while
  // running, else empty.
  std::string rootURL() const;

  // What the payment service would tell the server: the order with that id
  // or trade number was paid online (see DemoWallet::settle).
  bool settleOnlinePayment(const std::string& orderIdOrTradeNo);
  // The wallet of `account` (empty: the demo account's):
  // {"balance", "bills", "passwordSet"}.
  nlohmann::json walletStateForTesting(const std::string& account = {}) const;
  // Everything the server holds, by subsystem ("accounts", "wallet",
  // "schedule", "forum", "ordering", "uploads", "bathCard", "repairs",
  // "campus", "map", "chat"; see each one's digestForTesting, empty where it
  // keeps nothing), and "rising", the answers "$rising" counted so far by
  // function and key. Equal digests: no call in between changed anything.
  nlohmann::json stateDigestForTesting() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace demo
