// IdleRoomModel: one row of a tab of the idle-classroom day screen: either
// the tab's header row ("教室" and its four period times) or one room with
// its four status characters. Rows are made empty and filled by RoomDAO's
// cutting of the day reply, never from a reply dictionary.
//
// Ownership: shared (model()); held by RoomDAO's lists and the day screen's
// cells. Thread: main.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "net/TLModel.h"

class IdleRoomModel : public TLModelOf<IdleRoomModel> {
 public:
  static constexpr const char* kTimeRowName = "教室";

  const std::optional<std::string>& roomName() const { return roomName_; }
  void setRoomName(std::optional<std::string> name) { roomName_ = std::move(name); }
  bool isTimeRow() const { return isTimeRow_; }
  void setIsTimeRow(bool timeRow) { isTimeRow_ = timeRow; }
  // The header row's four period times; empty on a room row.
  const std::vector<std::string>& timeArr() const { return timeArr_; }
  void setTimeArr(std::vector<std::string> times) { timeArr_ = std::move(times); }
  // The room's four status characters; empty on the header row.
  const std::vector<std::string>& stateArr() const { return stateArr_; }
  void setStateArr(std::vector<std::string> states) { stateArr_ = std::move(states); }

 private:
  std::optional<std::string> roomName_;
  bool isTimeRow_ = false;
  std::vector<std::string> timeArr_, stateArr_;
};
