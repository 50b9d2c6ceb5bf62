// HTTPRequestTestApi: reads where a request's exchange stands and the
// headers of its reply, which the app itself never asks for.
//
// Ownership: a short-lived value on a test's stack that refers to a request
// the test holds. Thread: main.
#pragma once

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/HTTPRequest.h"

namespace platform {

class HTTPRequestTestApi {
 public:
  explicit HTTPRequestTestApi(const HTTPRequest& request) : request_(request) {}

  bool isExecuting() const { return request_.state_ == HTTPRequest::State::Running; }
  bool isFinished() const {
    return request_.state_ == HTTPRequest::State::Finished ||
           request_.state_ == HTTPRequest::State::Failed;
  }
  // The first reply header of that name, compared without regard to case.
  std::optional<std::string> responseHeader(std::string_view name) const {
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    for (const auto& [key, value] : request_.responseHeaders_) {
      if (std::equal(key.begin(), key.end(), name.begin(), name.end(),
                     [&](char a, char b) { return lower(a) == lower(b); })) {
        return value;
      }
    }
    return std::nullopt;
  }

 private:
  const HTTPRequest& request_;
};

}  // namespace platform
