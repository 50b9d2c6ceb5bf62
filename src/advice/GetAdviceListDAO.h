// GetAdviceListDAO: asks the advice texts of one area ("getAdviceList") by
// its code: "chargeAd" (bath-card hub), "dAvozeZov" (goods shop),
// "repairAd" (repair list). Each good reply appends its EAdviceModel records
// to dataArr(); the list is never emptied. Reports: finish with no
// information when records came; fail with {"NoData": true, "IsEmpty":
// true} for a good reply without them (an "items" that is not a list counts
// as none), {"NetError": true} for a transport error, no information for a
// refusal.
//
// Ownership: shared (std::make_shared), owned by its screen, the delegate
// (held weakly). It owns its request manager but leaves an open call
// running when it goes away: the reply is then dropped. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kGetAdviceListFunctionId = "getAdviceList";
inline constexpr const char* kAdviceListLocation = "market_advice";
inline constexpr const char* kAdviceCodeBath = "chargeAd";
inline constexpr const char* kAdviceCodeGoodsShop = "dAvozeZov";
inline constexpr const char* kAdviceCodeRepair = "repairAd";

class GetAdviceListDAO : public TLBaseDAO {
 public:
  GetAdviceListDAO();
  ~GetAdviceListDAO() override;

  const std::string& codeString() const { return codeString_; }
  void setCodeString(std::string code) { codeString_ = std::move(code); }

  // dataArr() then holds EAdviceModel records.
  void getAdviceList();

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::shared_ptr<TLZNetwork> network_;
  std::string codeString_;
};
