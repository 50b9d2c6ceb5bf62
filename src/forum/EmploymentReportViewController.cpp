#include "forum/EmploymentReportViewController.h"

void EmploymentReportViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(editPost_ ? kEditTitle : kNewTitle);
}
