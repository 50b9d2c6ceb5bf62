// A data-access delegate that notes every report it gets, in order.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/TLBaseDAO.h"
#include "platform/foundation/NSObject.h"

class DAORecorder : public NSObject, public DAODelegate {
 public:
  struct Report {
    std::string kind;  // "finish" or "fail"
    nlohmann::json userInfo;
    bool operator==(const Report&) const = default;
  };
  void didFinishDAO(TLBaseDAO&, const nlohmann::json& userInfo) override {
    reports.push_back({"finish", userInfo});
  }
  void didFailDAO(TLBaseDAO&, const nlohmann::json& userInfo) override {
    reports.push_back({"fail", userInfo});
  }
  std::vector<Report> reports;
};
