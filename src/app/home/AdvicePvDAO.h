// AdvicePvDAO: reports that a banner was opened ("advicePv"). The banner id
// travels only inside the "location" tag. The call runs the activity
// indicator at the centre of the delegate's view. Reports: finish with the
// reply for "code" "0", fail otherwise ({"NetError": true} for a transport
// error); the home page ignores both.
//
// Ownership: shared (std::make_shared), owned by the home page, its delegate
// (held weakly). It owns its request manager and cancels it when it goes
// away. Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "app/home/TLAdModel.h"
#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kAdvicePvFunctionId = "advicePv";
inline constexpr const char* kAdvicePvLocationPrefix = "rollPg_advicePv$value$";

class AdvicePvDAO : public TLBaseDAO {
 public:
  AdvicePvDAO();
  ~AdvicePvDAO() override;

  void sendAdvicePvIndex(const std::shared_ptr<TLAdModel>& banner);
  // The banner of the last report.
  const std::shared_ptr<TLAdModel>& admodel() const { return admodel_; }

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::shared_ptr<TLZNetwork> network_;
  std::shared_ptr<TLAdModel> admodel_;
};
