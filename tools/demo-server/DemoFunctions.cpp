#include "demo-server/DemoFunctions.h"

#include <algorithm>

namespace demo {
namespace {

constexpr FunctionEffect R = FunctionEffect::Reads;
constexpr FunctionEffect C = FunctionEffect::Changes;

// By subsystem, in the order of the server's data files.
constexpr MarkedFunction kFunctions[] = {
    // Home page, notices, the launch.
    {"getBannerList", R},
    {"getAdviceList", R},
    {"advicePv", C},  // counts a banner opened
    {"getNewClientVersion", R},
    {"getNewMsgNotice", R},
    {"getNoticeList", R},
    {"getUserAgreement", R},
    // Built in the app, though no page of it sends them yet.
    {"getFirstImageUrl", R},
    {"getDiscoveryList", R},
    // Accounts: a login opens a session (and a wrong password counts
    // towards a lock), a logout ends it, a code is texted to the phone.
    {"login", C},
    {"logout", C},
    {"register", C},
    {"regMobileNum", C},  // texts the registration code to the number
    {"getRandomCode", C},
    {"findPasswd", C},
    {"updateUserInfo", C},
    {"getSchoolList", R},
    {"getSchoolInfo", R},
    {"feedbackSubmit", C},
    {"uploadImage", C},
    // Wallet and payments.
    {"getYue", R},
    {"getWalletHis", R},
    {"getTicketList", R},
    {"getTextConfig", R},
    {"checkWalletRecharge", C},
    {"submitItemOrder", C},
    {"rechargeQuery", R},
    {"queryWalletRecharge", R},
    {"getTicketSuccess", C},  // hands out an order's coupons once
    {"setPayPwd", C},
    {"updatePayPassword", C},
    {"resetPayPasswd", C},
    // Built in the app, though no page of it sends them.
    {"getPayPwdAction", R},  // judges a payment password's hash
    {"gettn", C},            // a bank-card trade number for a new top-up
    // Bath card and card losses.
    {"getBathCardMsg", R},
    {"getRechargeList", R},
    {"rechargeCheck", C},
    {"rechargeSubmit", C},
    {"getCardLossList", R},
    {"cardLossReport", C},
    // Canteen, shop and orders.
    {"getDishes", R},
    {"getItems", R},
    {"getAppCodeList", R},
    {"getOrderTypeList", R},
    {"getOrderStatusTypeList", R},
    {"getOrderFormList", R},
    {"getOrderDetailInfo", R},
    {"checkDishesOrder", C},
    {"checkItemOrder", C},
    {"payGoodsOrder", C},
    {"cancelGoodsOrder", C},
    {"refundGoodsOrder", C},
    {"completeGoodsOrder", C},
    // Course schedule.
    {"getClassSchoolTerm", R},
    {"getClassScheduleList", R},
    {"selectSchedule", C},
    {"cancelSelectSchedule", C},
    // Repairs.
    {"getRepairTypeList", R},
    {"getRepairList", R},
    {"repairSubmit", C},
    {"repairCancel", C},
    {"repairStarSubmit", C},
    // Forum.
    {"getPostsList", R},
    {"getPostInfo", R},
    {"postAddSubmit", C},
    {"postEditSubmit", C},
    {"deletePost", C},
    {"reportPost", C},
    {"supportPost", C},
    {"commentSubmit", C},
    // Campus information.
    {"getBusList", R},
    {"getSchoolMapList", R},
    {"getMapTypeList", R},
    {"getIdleRoomList", R},
    {"getExpressName", R},
    {"getExpressInfo", R},
};

}  // namespace

std::span<const MarkedFunction> markedFunctions() {
  return kFunctions;
}

std::optional<FunctionEffect> effectOf(std::string_view functionId) {
  const auto* found = std::ranges::find(kFunctions, functionId, &MarkedFunction::functionId);
  if (found == std::end(kFunctions)) return std::nullopt;
  return found->effect;
}

}  // namespace demo
