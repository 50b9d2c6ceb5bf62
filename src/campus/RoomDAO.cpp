/*
 * Asks for the room use of one building on one day and turns the reply into rows of three lists.
 * fetchData sends the ids and the date and ties that date to the callback; didFinishRequest drops
 * a reply for another date, empties the lists, judges the reply and then fills them. Times and
 * room states both pass through cutIntoTabs, whose group number picks the list.
 */
#include "campus/RoomDAO.h"

#include <array>

#include <nlohmann/json.hpp>

#include "campus/IdleRoomModel.h"
#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/WeakBind.h"

namespace {

constexpr std::size_t kPeriodsPerTab = 4;
constexpr std::size_t kTabs = 3;

// Calls `make(tab, group)` for every complete group of four fields among the
// first twelve.
template <class Make>
void cutIntoTabs(const std::vector<std::string>& fields, Make make) {
  // One buffer serves all groups and is emptied at each multiple of four. With six fields, i = 3
  // hands over fields 0 to 3 as tab 0, while fields 4 and 5 are collected but never handed over.
  std::vector<std::string> group;
  for (std::size_t i = 0; i < fields.size() && i < kPeriodsPerTab * kTabs; ++i) {
    if (i % kPeriodsPerTab == 0) group.clear();
    group.push_back(fields[i]);
    if (i % kPeriodsPerTab == kPeriodsPerTab - 1) make(i / kPeriodsPerTab, group);
  }
}

std::vector<std::string> splitKeepingEmpty(std::string_view text, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const auto at = text.find(separator, start);
    // Empty fields hold their place so that later times keep their period: "a;;b" gives "a", ""
    // and "b", and an empty text gives one empty field.
    fields.emplace_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return fields;
    start = at + 1;
  }
}

}  // namespace

RoomDAO::RoomDAO() : request_(TLZNetwork::network()) {}

RoomDAO::~RoomDAO() {
  request_->cancel();
}

void RoomDAO::cancel() {
  request_->cancel();
  setLoadingData(false);
}

const TLBaseDAO::Items* RoomDAO::listOfTab(std::int64_t tab) const {
  switch (tab) {
    case 0:
      return &dataArr();
    case 1:
      return &centerDataArr_;
    case 2:
      return &rightDataArr_;
    default:
      return nullptr;
  }
}

TLBaseDAO::Items& RoomDAO::listAt(std::size_t tab) {
  // Every index but 0 and 1 lands in the right list. cutIntoTabs stops after field 11, and 11 / 4
  // = 2, so it passes no index above 2.
  return tab == 0 ? dataArr() : tab == 1 ? centerDataArr_ : rightDataArr_;
}

void RoomDAO::clearLists() {
  dataArr().clear();
  centerDataArr_.clear();
  rightDataArr_.clear();
}

void RoomDAO::fetchData() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetIdleRoomListFunctionId);
  setup->setParams({{"schoolId", schoolId_}, {"buildingId", buildingId_}, {"date", date_}});
  // date_ can be changed by setDate before the reply comes, so the date actually sent is kept
  // apart for the comparison in didFinishRequest.
  lastAskedDate_ = date_;
  setLoadingData(true);
  request_->startWithSetup(setup, platform::weakBind(this, &RoomDAO::didFinishRequest, date_),
                           [] {});
}

void RoomDAO::didFinishRequest(const std::string& askedDate, const nlohmann::json& reply,
                               const std::optional<NSError>& error) {
  // An earlier day's reply arriving after a later step would put that day's
  // rooms under the date now shown.
  if (askedDate != lastAskedDate_) return;
  // A dropped reply has returned before this point, so it touches neither the loading flag nor the
  // lists, which belong to the later request.
  setLoadingData(false);
  clearLists();
  if (error) return reportFail({{"NetError", true}});
  if (TLModel::descriptionForKey(reply, "code") != "0") return reportFail(nullptr);
  const auto* items = platform::json::find(reply, "items");
  const auto* times = platform::json::find(reply, "timePoit");
  if (!items || !items->is_array() || items->empty() || !times || !times->is_string() ||
      times->get_ref<const std::string&>().empty()) {
    return reportFail({{"NoData", true}, {"IsEmpty", true}});
  }
  // The times go first because both steps append to the same lists: this puts a tab's header row
  // ahead of its rooms.
  formatTimeStr(times->get_ref<const std::string&>());
  formatRoomStateStr(*items);
  reportFinish(reply);
}

void RoomDAO::formatTimeStr(std::string_view timePoit) {
  // Twelve fields give one header row per list; with eleven, the evening list gets none.
  cutIntoTabs(splitKeepingEmpty(timePoit, ';'),
              [this](std::size_t tab, const std::vector<std::string>& group) {
                auto row = IdleRoomModel::model();
                row->setRoomName(IdleRoomModel::kTimeRowName);
                row->setIsTimeRow(true);
                row->setTimeArr(group);
                listAt(tab).push_back(row);
              });
}

void RoomDAO::formatRoomStateStr(const nlohmann::json& items) {
  if (!items.is_array()) return;
  for (const auto& item : items) {
    if (!item.is_object()) continue;
    const auto name = TLModel::descriptionForKey(item, "name");
    const auto status = TLModel::textForKey(item, "status").value_or("");
    // The lambda may hold name by reference because cutIntoTabs makes its calls before it returns.
    // A status of eight characters adds this room to the first two lists only, so the lists can
    // differ in length.
    cutIntoTabs(formatStatusFromStr(status),
                [this, &name](std::size_t tab, const std::vector<std::string>& group) {
                  auto row = IdleRoomModel::model();
                  row->setRoomName(name);
                  row->setStateArr(group);
                  listAt(tab).push_back(row);
                });
  }
}

std::vector<std::string> RoomDAO::formatStatusFromStr(std::string_view status) {
  std::vector<std::string> characters;
  for (std::size_t i = 0; i < status.size();) {
    // One character is one UTF-8 sequence: its lead byte and the
    // continuation bytes after it.
    std::size_t length = 1;
    // Continuation bytes have the top bits 10. "用" is E7 94 A8: 0x94 & 0xC0 and 0xA8 & 0xC0 are
    // both 0x80, so length becomes 3. Starting at 1 keeps the outer loop moving even on a stray
    // continuation byte, and the size check ends a sequence cut off at the end of the text.
    while (i + length < status.size() &&
           (static_cast<unsigned char>(status[i + length]) & 0xC0) == 0x80) {
      ++length;
    }
    characters.emplace_back(status.substr(i, length));
    i += length;
  }
  return characters;
}
