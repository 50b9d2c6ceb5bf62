// The script steps that fill the login form with the demo account and send
// it, for the walks that start where a screen has asked for a login.
//
// Header only; a test's thread.
#pragma once

#include <string>

namespace demo_login {

inline const std::string kFormSteps = R"(wait "忘记密码"
tap #login.account
type "13800138000"
tap #login.password
type "123456"
tap #login.submit
)";

}  // namespace demo_login
