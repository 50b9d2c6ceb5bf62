// ServiceCallLog: the calls an outside-client stand-in has received, as
// texts ("setAlias(alice)"), for tests and the UI driver to read.
//
// Owned by the stand-in that records (by value). Thread: main.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ServiceCallLog {
 public:
  // `arguments` are written between the parentheses as given.
  void record(std::string_view name, std::string_view arguments = {});
  const std::vector<std::string>& calls() const { return calls_; }
  void clear() { calls_.clear(); }

 private:
  std::vector<std::string> calls_;
};

std::string percentDecode(std::string_view text);
// Only the stand-ins' test addresses encode; the app only decodes.
std::string percentEncodeForTesting(std::string_view text);

}  // namespace platform
