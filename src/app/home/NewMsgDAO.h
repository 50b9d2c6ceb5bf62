// NewMsgDAO: asks the new-content counters of one area ("getNewMsgNotice"):
// "firstPage" (the home page's four counters) or "personPage" (the comments
// on the user's posts). Each call remembers the area it was sent for, and
// replyArea() names that area while a report is delivered, so replies of
// both areas can be open at once and each is handled as its own.
// Reports: finish with the reply; fail with {"NetError": true} for a
// transport error, no information for a refusal.
//
// Ownership: shared (std::make_shared), owned by NewMsgManager, its delegate
// (held weakly). It owns its request manager and cancels it when it goes
// away. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kGetNewMsgNoticeFunctionId = "getNewMsgNotice";
inline constexpr const char* kNewMsgLocation = "homePg_newMsg$value$";

class NewMsgDAO : public TLBaseDAO {
 public:
  NewMsgDAO();
  ~NewMsgDAO() override;

  const std::string& areaStr() const { return areaStr_; }
  void setAreaStr(std::string area) { areaStr_ = std::move(area); }

  void getNewMsgList();

  // The area the reply being reported was asked for; empty outside a report.
  const std::string& replyArea() const { return replyArea_; }

 private:
  void didFinishRequest(const std::string& area, const nlohmann::json& reply,
                        const std::optional<NSError>& error);

  std::shared_ptr<TLZNetwork> network_;
  std::string areaStr_;
  std::string replyArea_;
};
