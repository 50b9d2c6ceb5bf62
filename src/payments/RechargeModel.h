// RechargeModel: one form's record for the bath-card recharge, the card-loss
// report and the wallet recharge: who pays or reports, for which school,
// and the amount in whole yuan exactly as typed or chosen ("50").
//
// Ownership: shared (model()); held by the form that fills it and the
// request that sends it. Thread: main.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "net/TLModel.h"

class RechargeModel : public TLModelOf<RechargeModel> {
 public:
  using Text = std::optional<std::string>;

  const Text& name() const { return name_; }
  void setName(Text v) { name_ = std::move(v); }
  std::int64_t schoolId() const { return schoolId_; }
  void setSchoolId(std::int64_t v) { schoolId_ = v; }
  const Text& schoolName() const { return schoolName_; }
  void setSchoolName(Text v) { schoolName_ = std::move(v); }
  const Text& money() const { return money_; }
  void setMoney(Text v) { money_ = std::move(v); }
  const Text& studentId() const { return studentId_; }
  void setStudentId(Text v) { studentId_ = std::move(v); }
  const Text& phone() const { return phone_; }
  void setPhone(Text v) { phone_ = std::move(v); }

 private:
  Text name_;
  std::int64_t schoolId_ = 0;
  Text schoolName_, money_, studentId_, phone_;
};
