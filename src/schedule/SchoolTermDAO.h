// SchoolTermDAO: the school's terms ("getClassSchoolTerm", no parameters),
// kept in dataArr() as ScheduleTermModel records in the server's order; the
// term the user chose is stored as an index into this list.
//
// Reports: finish with the whole reply; fail with {"NetError": true} for a
// transport error, no information for a refusal (the earlier terms stay),
// {"NoData": true, "IsEmpty": true} for a reply without terms (the list is
// emptied).
//
// Ownership: shared (std::make_shared), owned by its screen, its delegate
// (held weakly); cancels its request manager when it goes away. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class ScheduleTermModel;
class TLZNetwork;

inline constexpr const char* kGetClassSchoolTermFunctionId = "getClassSchoolTerm";

class SchoolTermDAO : public TLBaseDAO {
 public:
  SchoolTermDAO();
  ~SchoolTermDAO() override;

  void getClassSchoolTerm();
  void cancel() override;

  std::vector<std::shared_ptr<ScheduleTermModel>> terms() const;
  // The term at `index`, or none when the list is shorter.
  std::shared_ptr<ScheduleTermModel> termAtIndex(std::int64_t index) const;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::shared_ptr<TLZNetwork> network_;
};
