#include "account/RegisterViewController.h"

void RegisterViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle("注册");
}
