// PayResultViewController: the screen "支付结果" that asks the server
// whether one order has been paid ("rechargeQuery") each time it appears
// and shows the answer in a PayResultView with a toast: "支付成功", or the
// server's words ("订单尚未支付" when it is not paid yet, "支付失败" when
// the server gives none). No screen of the app opens it; it is in the
// screen table by its class name. The presenter sets the order with
// setModel() first; without one nothing is asked.
//
// Back (the bar, the swipe, backButtonTap()) dismisses it, animated, when
// it was presented, or leaves it by the base screen's back when it was
// pushed; once it has gone, TL_MSG_PAYRESULT_DISSMIS_NOTIFICATION is
// posted with no object. The payment pages observe it and do nothing.
//
// Ownership: shared, owned by its presenter or the navigation stack; it
// owns its view and its query (made once). Thread: main.
#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "platform/graphics/Geometry.h"

class PayResultView;
class RechargeQueryDAO;
class RechargeResultModel;

inline constexpr const char* TL_MSG_PAYRESULT_DISSMIS_NOTIFICATION =
    "TL_MSG_PAYRESULT_DISSMIS_NOTIFICATION";

class PayResultViewController : public TLSubViewController, public DAODelegate {
 public:
  static constexpr const char* kTitle = "支付结果";
  static constexpr const char* kPaidText = "支付成功";
  static constexpr CGFloat kResultTop = 155;

  ~PayResultViewController() override;

  const std::shared_ptr<RechargeResultModel>& model() const { return model_; }
  void setModel(std::shared_ptr<RechargeResultModel> model) { model_ = std::move(model); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void goBackByNavigationBar() override;
  void backButtonTap();

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  const std::shared_ptr<PayResultView>& payResultView() const { return payResultView_; }
  const std::shared_ptr<RechargeQueryDAO>& queryDAO() const { return queryDAO_; }

 private:
  void showMessage(const std::string& message);

  std::shared_ptr<RechargeResultModel> model_;
  std::shared_ptr<PayResultView> payResultView_;
  std::shared_ptr<RechargeQueryDAO> queryDAO_;
};
