/*
 * Sends each line to standard error, or to the sink a test has set.
 */
#include "platform/foundation/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace platform {
namespace {
std::mutex gLogMutex;
void (*gSink)(std::string_view) = nullptr;
}  // namespace

void log(std::string_view line) {
  std::lock_guard lock(gLogMutex);
  if (gSink) {
    // The sink runs with gLogMutex held, so it must not call log() itself.
    gSink(line);
    return;
  }
  std::string out = "talvenor: ";
  out.append(line);
  out.push_back('\n');
  std::fwrite(out.data(), 1, out.size(), stderr);
}

void setLogSinkForTesting(void (*sink)(std::string_view line)) {
  std::lock_guard lock(gLogMutex);
  gSink = sink;
}

}  // namespace platform
