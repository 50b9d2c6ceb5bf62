// DeliveryModel and DeliveryInfoModel: a courier company of
// "companyItems" (deliverId, the integer reading of "id", absent gives 0;
// name) and one tracking step of "infoItems" (infoId, message and dateTime
// as they come; state 1 on the newest step and lastState on the oldest, set
// by DeliveryInfoDAO only). A JSON null is absent; a value that is not a
// dictionary fills nothing.
//
// Ownership: shared (modelWithDic()); held by the parcel requests and the
// parcel screen. Thread: main.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

class DeliveryModel : public TLModelOf<DeliveryModel> {
 public:
  void setDataWithDic(const nlohmann::json& dic) override;

  std::int64_t deliverId() const { return deliverId_; }
  const std::optional<std::string>& name() const { return name_; }

 private:
  std::int64_t deliverId_ = 0;
  std::optional<std::string> name_;
};

class DeliveryInfoModel : public TLModelOf<DeliveryInfoModel> {
 public:
  using Text = std::optional<std::string>;

  void setDataWithDic(const nlohmann::json& dic) override;

  const Text& infoId() const { return infoId_; }
  const Text& message() const { return message_; }
  const Text& dateTime() const { return dateTime_; }
  std::int64_t state() const { return state_; }
  void setState(std::int64_t state) { state_ = state; }
  bool lastState() const { return lastState_; }
  void setLastState(bool last) { lastState_ = last; }

 private:
  Text infoId_, message_, dateTime_;
  std::int64_t state_ = 0;
  bool lastState_ = false;
};
