// SchoolDAO and SchoolInfoDAO: the schools the system serves
// ("getSchoolList", into dataArr as SchoolModel records) and one school's
// teaching buildings (dataArr), dormitories (dormArr, both RoomModel) and
// districts (districtArr, SchoolModel) ("getSchoolInfo"). An activity
// indicator turns in the delegate's view while a call is open.
//
// Every reply empties the lists first, a failing one too; a transfer error
// reports {"NetError": YES} and leaves them as they were. "getSchoolList"
// finishes with the reply when "schoolItems" has elements and reports
// {"NoData": YES, "IsEmpty": YES} when it has none; "getSchoolInfo" finishes
// with the reply whatever lists it brings. Another "code" fails without
// user info.
//
// Ownership: shared, owned by its screen, its delegate (held weakly); going
// away cancels its call. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kGetSchoolListFunctionId = "getSchoolList";
inline constexpr const char* kGetSchoolInfoFunctionId = "getSchoolInfo";

class SchoolDAO : public TLBaseDAO {
 public:
  SchoolDAO();
  ~SchoolDAO() override;

  const std::optional<std::string>& paySubmit() const { return paySubmit_; }
  void setPaySubmit(std::optional<std::string> v) { paySubmit_ = std::move(v); }

  void getSchoolList();
  void cancel() override;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::optional<std::string> paySubmit_;
  std::shared_ptr<TLZNetwork> network_;
};

class SchoolInfoDAO : public TLBaseDAO {
 public:
  SchoolInfoDAO();
  ~SchoolInfoDAO() override;

  std::int64_t schoolId() const { return schoolId_; }
  void setSchoolId(std::int64_t v) { schoolId_ = v; }
  const std::optional<std::string>& paySubmit() const { return paySubmit_; }
  void setPaySubmit(std::optional<std::string> v) { paySubmit_ = std::move(v); }
  const Items& dormArr() const { return dormArr_; }
  const Items& districtArr() const { return districtArr_; }

  void fetchData() override;
  void cancel() override;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::int64_t schoolId_ = 0;
  std::optional<std::string> paySubmit_;
  Items dormArr_, districtArr_;
  std::shared_ptr<TLZNetwork> network_;
};
