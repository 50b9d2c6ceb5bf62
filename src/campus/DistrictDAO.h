// DistrictDAO: the teaching buildings of the user's school for the
// idle-classroom lookup ("getSchoolInfo" with {"id": the school as a
// number, "location": the owner's tag}). A small spinner turns at the
// centre of the delegate's view while the call is open.
//
// The reply is judged in this order: a transport error reports
// {"NetError": true} and a reply carrying any "errorCode" but null reports
// {"errorCode": true} (the server marks a lookup that is not open so, even
// beside "code" "0"); both leave the lists as they were. Any other reply
// empties dataArr (teaching buildings), dormArr (both RoomModel) and
// districtArr (SchoolModel) first; "code" "0" fills them in reply order and
// finishes with the reply, also when they stay empty; another code fails
// without user info.
//
// Ownership: shared, owned by the building list, its delegate (held
// weakly); going away cancels its call. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

class DistrictDAO : public TLBaseDAO {
 public:
  DistrictDAO();
  ~DistrictDAO() override;

  std::int64_t schoolId() const { return schoolId_; }
  void setSchoolId(std::int64_t id) { schoolId_ = id; }
  // The location tag sent as "location" (spelled as the app spells it).
  const std::string& paySubmit() const { return paySubmit_; }
  void setPaySubmit(std::string tag) { paySubmit_ = std::move(tag); }
  const Items& dormArr() const { return dormArr_; }
  const Items& districtArr() const { return districtArr_; }

  void fetchData() override;
  void cancel() override;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::int64_t schoolId_ = 0;
  std::string paySubmit_;
  Items dormArr_, districtArr_;
  std::shared_ptr<TLZNetwork> request_;
};
