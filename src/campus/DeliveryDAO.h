// DeliveryDAO and DeliveryInfoDAO: the couriers ("getExpressName", sent with
// no parameters at all) and one parcel's tracking steps ("getExpressInfo"
// with {"companyId": a number, "serialNum": the number exactly as typed}).
// The tracking call turns a small spinner at the centre of the delegate's
// view while it is open.
//
// Couriers: a transport error reports {"NetError": true}; "code" "0" with a
// non-empty "companyItems" appends them (the owner empties the list with
// reloadData first) and finishes with the reply; anything else fails
// without user info and leaves the list as it was.
//
// Steps: every reply empties the list first; a transport error reports
// {"NetError": true}; "code" "0" with a non-empty "infoItems" keeps them in
// reply order, newest first, step 0 with state 1 and the last with
// lastState (a single step both) and finishes with the reply; anything
// else fails without user info.
//
// Ownership: shared, owned by the parcel screen, their delegate (held
// weakly); going away cancels their calls. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kGetExpressNameFunctionId = "getExpressName";
inline constexpr const char* kGetExpressInfoFunctionId = "getExpressInfo";

class DeliveryDAO : public TLBaseDAO {
 public:
  DeliveryDAO();
  ~DeliveryDAO() override;

  void getExpressName();
  void cancel() override;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::shared_ptr<TLZNetwork> request_;
};

class DeliveryInfoDAO : public TLBaseDAO {
 public:
  DeliveryInfoDAO();
  ~DeliveryInfoDAO() override;

  // The chosen courier's id; 0 while none is chosen.
  std::int64_t companyId() const { return companyId_; }
  void setCompanyId(std::int64_t id) { companyId_ = id; }
  const std::string& serialNum() const { return serialNum_; }
  void setSerialNum(std::string number) { serialNum_ = std::move(number); }

  void getExpressInfo();
  void cancel() override;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::int64_t companyId_ = 0;
  std::string serialNum_;
  std::shared_ptr<TLZNetwork> request_;
};
