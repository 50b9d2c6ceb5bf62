// The script steps that fill the login form with the demo account and send
// it, for the walks that start where a screen has asked for a login.
//
// Header only; a test's thread.
#pragma once

#include <string>

namespace demo_login {

// The steps with `password` typed: a walk of a refused login types another.
inline std::string formStepsWithPassword(const std::string& password) {
  return R"(wait "忘记密码"
tap #login.account
type "13800138000"
tap #login.password
type ")" +
         password + R"("
tap #login.submit
)";
}

inline const std::string kFormSteps = formStepsWithPassword("123456");

}  // namespace demo_login
