// SchoolModel and RoomModel: the records of the school data. A SchoolModel
// is a school of "schoolItems" or a district of "districtItems"; a RoomModel
// is a teaching building ("teachItems") or a dormitory ("dormitoryItems").
//
// RoomModel reads the reply's keys crosswise, as every reader expects: the
// reply's "dId" lands in tId and "dNo" in tName (a dormitory is shown by
// tName), its "tId" in dId and "tName" in dName (a teaching building is shown
// by dName and identified by dId). A district's "longitude" lands in
// longtitude. Integers take the integer reading of texts too. A SchoolModel
// given no dictionary is emptied; a RoomModel given none is left as it was.
//
// Ownership: shared (model(), modelWithDic()); held by the school requests
// and the screens. Thread: main.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

class SchoolModel : public TLModelOf<SchoolModel> {
 public:
  using Text = std::optional<std::string>;

  void setDataWithDic(const nlohmann::json& dic) override;

  const Text& name() const { return name_; }
  void setName(Text v) { name_ = std::move(v); }
  std::int64_t schoolId() const { return schoolId_; }
  void setSchoolId(std::int64_t v) { schoolId_ = v; }
  bool rechargeFlag() const { return rechargeFlag_; }
  std::int64_t num() const { return num_; }
  std::int64_t tId() const { return tId_; }
  std::int64_t dId() const { return dId_; }
  const Text& longtitude() const { return longtitude_; }
  const Text& latitude() const { return latitude_; }

 private:
  Text name_, longtitude_, latitude_;
  std::int64_t schoolId_ = 0, num_ = 0, tId_ = 0, dId_ = 0;
  bool rechargeFlag_ = false;
};

class RoomModel : public TLModelOf<RoomModel> {
 public:
  using Text = std::optional<std::string>;

  void setDataWithDic(const nlohmann::json& dic) override;

  // A dormitory's id and name or number.
  std::int64_t tId() const { return tId_; }
  const Text& tName() const { return tName_; }
  std::int64_t num() const { return num_; }
  // A teaching building's id and name.
  std::int64_t dId() const { return dId_; }
  const Text& dName() const { return dName_; }

 private:
  Text tName_, dName_;
  std::int64_t tId_ = 0, num_ = 0, dId_ = 0;
};
