#include "forum/EmploymentDetailViewController.h"

void EmploymentDetailViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(cusTitle_);
}
