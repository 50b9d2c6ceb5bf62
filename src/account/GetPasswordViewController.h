// GetPasswordViewController: the password-recovery screen the login screen
// pushes. Until its form exists it is a plain pushed screen that keeps
// which screen opened it (fromViewName), so the route can be followed.
//
// Ownership: shared, owned by the navigation stack it is pushed onto.
// Thread: main.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "app/base/TLSubViewController.h"

class GetPasswordViewController : public TLSubViewController {
 public:
  void viewDidLoad() override;
  // Which screen opened it; none until set.
  const std::optional<std::string>& fromViewName() const { return fromViewName_; }
  void setFromViewName(std::optional<std::string> name) { fromViewName_ = std::move(name); }

 private:
  std::optional<std::string> fromViewName_;
};
