// The script steps that fill the login form with the demo account and send
// it, for the walks that start where a screen has asked for a login, and
// the common walks from the home page that log in on their way.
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

// From the home page: the bath-card tile with the demo login, its service
// page shown.
inline const std::string kBathServiceSteps = R"(wait "洗浴"
tap "洗浴"
)" + kFormSteps + R"(wait "洗浴服务"
advance 1
)";

// From the home page: the bath-card tile, the login's "注册", the empty
// registration form.
inline const std::string kRegisterFormSteps = R"(wait "洗浴"
tap "洗浴"
wait "忘记密码"
tap "注册"
wait "用户注册协议"
)";

// From the home page: "宿舍报修" with the demo login, its list, then an empty
// repair form.
inline const std::string kRepairFormSteps = R"(wait "宿舍报修"
tap "宿舍报修"
)" + kFormSteps + R"(wait "卫生间地漏堵住了，洗澡时积水很深，漫到了门口。"
advance 2
tap #repairs.add
advance 1
)";

// From the home page: the "侃吧" board with the demo login, its posts shown.
inline const std::string kForumBoardSteps = R"(wait "侃吧"
tap "侃吧"
)" + kFormSteps + R"(wait "食堂二楼新开了麻辣香锅"
advance 2
)";

// From the home page: the customer-service hub, the agent numbered `agent`,
// the demo login, the chat.
inline std::string serviceChatSteps(const std::string& agent) {
  return R"(wait "客服"
tap "客服"
advance 2
tap #service.agent.)" +
         agent + "\n" + kFormSteps + R"(wait "在线客服"
advance 2
)";
}

}  // namespace demo_login
