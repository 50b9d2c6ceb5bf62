// RoomDAO: the use of every room of one teaching building on one day
// ("getIdleRoomList" with exactly "schoolId", "buildingId" (numbers) and
// "date" ("%04ld%02ld%02ld")), cut into three tab lists of IdleRoomModel
// rows: dataArr the morning (periods 0-3), centerDataArr the afternoon
// (4-7), rightDataArr the evening (8-11).
//
// "timePoit" is split at every ";" keeping empty fields; a group of four
// makes a header row at the indexes 3, 7 and 11 only, so an incomplete group
// makes no row and fields from 12 on are ignored. Each room's "status" is
// cut the same way, one character per period. An "items" element that is
// not an object is skipped; a missing or non-text status counts as empty
// (the room is in no list).
//
// Every reply for the day asked last empties the three lists before it is
// judged: a transport error reports {"NetError": true}, another "code" than
// "0" no user info, "code" "0" without rooms or period times
// {"NoData": true, "IsEmpty": true}; otherwise the lists are filled and it
// finishes with the reply. A reply for another day than the one asked last
// is dropped, so quick day steps never show one day's rooms under another
// day's date.
//
// Ownership: shared, owned by the day screen, its delegate (held weakly);
// going away cancels its calls. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kGetIdleRoomListFunctionId = "getIdleRoomList";

class RoomDAO : public TLBaseDAO {
 public:
  RoomDAO();
  ~RoomDAO() override;

  std::int64_t schoolId() const { return schoolId_; }
  void setSchoolId(std::int64_t id) { schoolId_ = id; }
  std::int64_t buildingId() const { return buildingId_; }
  void setBuildingId(std::int64_t id) { buildingId_ = id; }
  const std::string& date() const { return date_; }
  void setDate(std::string date) { date_ = std::move(date); }
  const Items& centerDataArr() const { return centerDataArr_; }
  const Items& rightDataArr() const { return rightDataArr_; }
  // The list of tab 0, 1 or 2; none for another index.
  const Items* listOfTab(std::int64_t tab) const;

  void fetchData() override;
  void cancel() override;

  // The cutting steps, used by the reply handler.
  void formatTimeStr(std::string_view timePoit);
  void formatRoomStateStr(const nlohmann::json& items);
  // The characters of a status, one text each.
  static std::vector<std::string> formatStatusFromStr(std::string_view status);

 private:
  void didFinishRequest(const std::string& askedDate, const nlohmann::json& reply,
                        const std::optional<NSError>& error);
  void clearLists();
  Items& listAt(std::size_t tab);

  std::int64_t schoolId_ = 0, buildingId_ = 0;
  std::string date_;
  std::string lastAskedDate_;
  Items centerDataArr_, rightDataArr_;
  std::shared_ptr<TLZNetwork> request_;
};
