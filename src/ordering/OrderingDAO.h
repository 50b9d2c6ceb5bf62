// OrderingDAO: the base of the ordering requests: the one request manager
// each owns, cancelled when the object goes away or by cancel(), and the
// start of a call whose reply comes to a handler of the object while it
// lives.
//
// Ownership: shared (make_shared), owned by its screen, its delegate (held
// weakly). Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"
#include "net/TLRequestSetup.h"

class TLZNetwork;

class OrderingDAO : public TLBaseDAO {
 public:
  ~OrderingDAO() override;
  void cancel() override;

 protected:
  OrderingDAO();

  // A description of a call to `functionId` with `params`.
  static std::shared_ptr<TLRequestSetup> setupFor(const char* functionId,
                                                  const nlohmann::json& params);
  // Starts the call; loading until its reply.
  void start(const std::shared_ptr<TLRequestSetup>& setup, TLRequestSetup::FinishBlock finish);
  TLZNetwork& network() const { return *network_; }

 private:
  std::shared_ptr<TLZNetwork> network_;
};
