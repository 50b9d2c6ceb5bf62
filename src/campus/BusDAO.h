// BusDAO: pages through the campus bus notices ("getBusList", ten to a page,
// location "bus_list$value$"), cached so that a failed exchange is answered
// by the stored reply of the same page, whatever its age, as a success.
// dataArr holds every notice loaded since the last refresh, all pages
// together, always sorted by busId as numbers (equal ids keep their arrival
// order).
//
// reloadData cancels the call under way and goes back to page 1 but keeps
// the notices until the next reply, which replaces them whatever it says.
// A reply is judged so:
// - a transport error puts the page back (when more were expected) and
//   reports {"NetError": true};
// - a refusal ("code" not "0") puts the page back the same way and reports
//   with no user info, a later page as well as the first, so the list
//   always hears that its load has ended;
// - notices are added and sorted; with notices, "count" gives totalCount and
//   hasMore (fewer held than the count) and it finishes with no user info;
//   without, the page goes back (when more were expected), hasMore is read
//   the same way and it reports {"NoData": true, "IsEmpty": nothing held}.
//
// Ownership: shared, owned by the bus list, its delegate (held weakly);
// going away cancels its call. Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "net/TLPagedDAO.h"

inline constexpr const char* kGetBusListFunctionId = "getBusList";
inline constexpr const char* kBusListLocation = "bus_list$value$";

class BusDAO : public TLPagedDAO {
 public:
  BusDAO();
  ~BusDAO() override;

  void fetchData() override;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);
};
