/*
 * Gives the otherwise plain pushed recovery screen its title when loaded.
 */
#include "account/GetPasswordViewController.h"

void GetPasswordViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle("找回密码");
}
