// talvenor-demo-server --port N [--data DIR] [--pictures DIR] [--code-lifetime S] [--quiet]
//
// Runs the demo application server alone on 127.0.0.1 until interrupted.
// Point the app at it with the setting "serverBaseURL" set to the address it
// prints. Each verification code issued is printed too, since the demo
// sends no text messages.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "demo-server/DemoServer.h"

namespace {

int usage() {
  std::cerr
      << "usage: talvenor-demo-server --port N [--data DIR] [--pictures DIR] [--code-lifetime S]\n"
         "                            [--quiet]\n"
         "  --port N        port on 127.0.0.1 (0: any free port)\n"
         "  --data DIR      folder of <functionId>.json replies (default: the built-in demo data)\n"
         "  --pictures DIR  folder of pictures served at /demo/pictures/NAME.png\n"
         "  --code-lifetime S  seconds a verification code stays good (default 300)\n"
         "  --quiet         do not print a line per request\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  demo::DemoServer::Options options;
  int port = -1;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--port" && hasValue) {
      char* end = nullptr;
      long value = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || value < 0 || value > 65535) return usage();
      port = static_cast<int>(value);
    } else if (arg == "--data" && hasValue) {
      options.dataDir = argv[++i];
    } else if (arg == "--pictures" && hasValue) {
      options.picturesDir = argv[++i];
    } else if (arg == "--code-lifetime" && hasValue) {
      char* end = nullptr;
      long value = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || value < 0 || value > 86400) return usage();
      options.codeLifetime = std::chrono::seconds(value);
    } else if (arg == "--quiet") {
      quiet = true;
    } else {
      return usage();
    }
  }
  if (port < 0) return usage();
  options.codeLog = [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  if (!quiet) {
    options.requestLog = [](const std::string& line) {
      std::fprintf(stderr, "%s\n", line.c_str());
    };
  }

  // Block the stop signals before the server's threads start, so they all
  // inherit the mask and only sigwait() below sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  demo::DemoServer server(options);
  std::string base = server.start(port);
  if (base.empty()) {
    std::cerr << "talvenor-demo-server: cannot listen on 127.0.0.1:" << port << "\n";
    return 1;
  }
  std::cout << "Talvenor demo server: " << base << "\n"
            << "  data: " << options.dataDir.string() << "\n"
            << "  pictures: " << options.picturesDir.string() << std::endl;

  int received = 0;
  sigwait(&stopSignals, &received);
  server.stop();
  return 0;
}
