// TLPasswordRecoveryScreen: what an opener sets on the password-recovery
// screen before pushing it: the mode name. The empty name is the login
// password's recovery; any other text is the payment password's reset and
// the screen's title. The screen sits above the payments (its payment mode
// sends their request), so the login screen below them and the payment
// password's change screen make it through the screen table by class name
// and set the mode through this interface.
//
// An interface; implementers are screens on the main thread.
#pragma once

#include <string>

class TLPasswordRecoveryScreen {
 public:
  virtual ~TLPasswordRecoveryScreen() = default;
  // Must be set before the screen's view loads: the mode is fixed then.
  virtual void setFromViewName(const std::string& name) = 0;
};
