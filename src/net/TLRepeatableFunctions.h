// Which server functions the HTTP client may send a second time on its own.
// A kept-alive connection that dies after the request went out is, to the
// client, a connection the server had closed while idle, and the client
// would send the request again on a new one: harmless for a read, a list or
// a query, but the server may already have acted on a call that creates or
// moves something, and it must not act twice. Those calls are listed here,
// the one place that says so; every exchange of one of them is started not
// repeatable (TLBaseNetwork), so a connection lost after it went out is the
// call's failure and the student decides whether to try again. Everything
// else, a call without a function id included, stays repeatable.
//
// Constants and a free function, no state. Thread: any.
#pragma once

#include <string_view>

inline constexpr std::string_view kTLUnrepeatableFunctionIds[] = {
    // Money: payments, orders and their changes, top-ups, card recharges.
    "submitItemOrder", "checkItemOrder", "checkDishesOrder", "payGoodsOrder", "cancelGoodsOrder",
    "refundGoodsOrder", "completeGoodsOrder", "checkWalletRecharge", "rechargeCheck",
    "rechargeSubmit",
    // Payment passwords.
    "setPayPwd", "updatePayPassword", "resetPayPasswd",
    // Reports, ratings, requests for service.
    "cardLossReport", "repairSubmit", "repairCancel", "repairStarSubmit", "feedbackSubmit",
    // Forum: posts, comments, likes, reports, deletions.
    "postAddSubmit", "postEditSubmit", "commentSubmit", "supportPost", "reportPost", "deletePost",
    // A picture upload stores a new file each time.
    "uploadImage",
    // Accounts and profiles; a verification code is texted to the phone.
    "register", "updateUserInfo", "findPasswd", "getRandomCode",
    // Course choices.
    "selectSchedule", "cancelSelectSchedule",
    // A banner opened is counted once.
    "advicePv"};

// False for a function listed above.
bool isRepeatableFunction(std::string_view functionId);
