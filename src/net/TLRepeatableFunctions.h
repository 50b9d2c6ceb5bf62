// Which server functions the HTTP client may send a second time on its own.
// A kept-alive connection that dies after the request went out is, to the
// client, a connection the server had closed while idle, and the client
// would send the request again on a new one: harmless for a read, a list or
// a query, but the server may already have acted on a call that creates,
// moves or counts something, and it must not act twice.
//
// The rule fails closed: only the functions listed here, each of which only
// reads, are repeatable. Every other call (a new payment or submission that
// nobody thought of, a call without a function id) is sent once, on a
// connection of its own, never resent and never redirected (TLBaseNetwork);
// a connection lost after it went out is the call's failure, and the student
// decides whether to try again. The demo server marks each function it
// answers as reading or changing, and its test fails when a changing one
// stands here.
//
// Constants and a free function, no state. Thread: any.
#pragma once

#include <algorithm>
#include <string_view>

// Kept in ascending order, so a look-up is a binary search.
inline constexpr std::string_view kTLRepeatableFunctionIds[] = {
    "getAdviceList",
    "getAppCodeList",
    "getBannerList",
    "getBathCardMsg",
    "getBusList",
    "getCardLossList",
    "getClassScheduleList",
    "getClassSchoolTerm",
    "getDiscoveryList",
    "getDishes",
    "getExpressInfo",
    "getExpressName",
    "getFirstImageUrl",
    "getIdleRoomList",
    "getItems",
    "getMapTypeList",
    "getNewClientVersion",
    "getNewMsgNotice",
    "getNoticeList",
    "getOrderDetailInfo",
    "getOrderFormList",
    "getOrderStatusTypeList",
    "getOrderTypeList",
    "getPayPwdAction",
    "getPostInfo",
    "getPostsList",
    "getRechargeList",
    "getRepairList",
    "getRepairTypeList",
    "getSchoolInfo",
    "getSchoolList",
    "getSchoolMapList",
    "getTextConfig",
    "getTicketList",
    "getUserAgreement",
    "getWalletHis",
    "getYue",
    "queryWalletRecharge",
    "rechargeQuery",
};
static_assert(std::ranges::is_sorted(kTLRepeatableFunctionIds));

// True only for a function listed above.
bool isRepeatableFunction(std::string_view functionId);
