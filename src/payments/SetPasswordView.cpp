/*
 * Makes the view through UIView::make, which supplies the Key its constructor demands.
 */
#include "payments/SetPasswordView.h"

std::shared_ptr<SetPasswordView> SetPasswordView::initWithTitle(const std::string&, const CGRect&) {
  return UIView::make<SetPasswordView>();
}
