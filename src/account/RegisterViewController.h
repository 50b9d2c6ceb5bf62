// RegisterViewController: the registration screen the login screen pushes.
// Until its form exists it is a plain pushed screen with its title, so the
// login screen's route can be followed.
//
// Ownership: shared, owned by the navigation stack it is pushed onto.
// Thread: main.
#pragma once

#include "app/base/TLSubViewController.h"

class RegisterViewController : public TLSubViewController {
 public:
  void viewDidLoad() override;
};
