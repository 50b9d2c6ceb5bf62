// CardReportDAO: sends one card-loss report ("cardLossReport": the user's
// realName as "name", studentId as "stId" and identifyUrl as "imgUrl"; no
// "location", never cached) under the spinner HUD "提交中..." on the key
// window, which goes when the call ends, whatever the outcome, when a newer
// report replaces it and when the object goes away mid-call.
//
// A transport failure fails with {"message": "网络不通，请稍后再试"}; a
// "code" other than "0" fails with the reply; "code" "0" finishes with the
// reply; a reply without a "code" (or not a dictionary) is not reported.
//
// Ownership: shared (make_shared), owned by the report form, its delegate
// (held weakly). Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class ProgressHUD;
class TLZNetwork;
class UserModel;

inline constexpr const char* kCardLossReportFunctionId = "cardLossReport";

class CardReportDAO : public TLBaseDAO {
 public:
  static constexpr const char* kHUDText = "提交中...";
  static constexpr const char* kNetErrorText = "网络不通，请稍后再试";

  CardReportDAO();
  ~CardReportDAO() override;

  void cardLossReport(const UserModel& user);
  void cancel() override;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::shared_ptr<TLZNetwork> network_;
  std::weak_ptr<ProgressHUD> hud_;
};
