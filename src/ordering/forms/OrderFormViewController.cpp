#include "ordering/forms/OrderFormViewController.h"

void OrderFormViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(formTitle());
}
