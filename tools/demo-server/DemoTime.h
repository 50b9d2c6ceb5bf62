// DemoTime: the demo server's clock texts, "yyyy-MM-dd HH:mm:ss" in local
// time as the app's replies carry them.
//
// Free functions, no state. Thread: any.
#pragma once

#include <ctime>
#include <string>

namespace demo {

inline std::string localTimeText(std::time_t at) {
  std::tm local{};
  localtime_r(&at, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return buffer;
}

}  // namespace demo
