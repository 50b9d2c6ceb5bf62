// OneCardViewController: the pushed hub "洗浴服务" of the bath-card
// services (the home grid's "洗浴", after the login test): the server's
// advertisement picture and four entries, "卡片查询", "卡片充值", "充值记录"
// and "卡片挂失", each opening its screen through the screen table by class
// name. The advertisement is asked once per hub ("getAdviceList", code
// "chargeAd"), never again on return from a service. Only a finished
// report loads the first item's text as the picture's address, with no
// placeholder (an address that does not parse empties the picture); a
// failure keeps the hub's own picture.
//
// Ownership: shared, owned by the navigation stack; it owns its views and
// its advice request. Thread: main.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "platform/graphics/Geometry.h"

class GetAdviceListDAO;
class UIButton;
class UIImageView;

class OneCardViewController : public TLSubViewController, public DAODelegate {
 public:
  static constexpr const char* kTitle = "洗浴服务";
  // What the picture shows until (and unless) the advertisement arrives.
  static constexpr const char* kDefaultAdPicture = "bath_img_ad";

  ~OneCardViewController() override;

  void viewDidLoad() override;

  void clickQueryAction();
  void clickRechargeAction();
  void clickBillAction();
  void clickLossAction();

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  const std::shared_ptr<UIImageView>& img_ad() const { return img_ad_; }
  const std::shared_ptr<GetAdviceListDAO>& infoDao() const { return infoDao_; }

 private:
  void setupUI();
  void loadData();
  std::shared_ptr<UIButton> addEntry(const CGRect& frame, const char* caption, const char* picture,
                                     const char* id, void (OneCardViewController::*action)());
  void open(const char* className);

  std::shared_ptr<GetAdviceListDAO> infoDao_;
  std::shared_ptr<UIImageView> img_ad_;
};
