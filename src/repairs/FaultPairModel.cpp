/*
 * Fills a repair record from one reply dictionary and reads texts back from its newest progress
 * step. The pictures are parsed last, because a reply without them ends the fill early. The step
 * lookup goes through statusCount(), which gives 0 for anything but an array, so index 0 exists
 * whenever it is read.
 */
#include "repairs/FaultPairModel.h"

#include "platform/foundation/JSONValue.h"

void FaultPairModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  pairId_ = integerForKey(dic, "id").value_or(0);
  schoolId_ = integerForKey(dic, "schoolId").value_or(0);
  userName_ = textForKey(dic, "name");
  phone_ = textForKey(dic, "phone");
  addr_ = textForKey(dic, "addr");
  dAddr_ = textForKey(dic, "dAddr");
  rAddr_ = textForKey(dic, "rAddr");
  content_ = textForKey(dic, "content");
  createAccount_ = textForKey(dic, "createAccount");
  star_ = textForKey(dic, "star");
  dateTime_ = textForKey(dic, "time1");
  message_ = textForKey(dic, "message1");
  status_ = textForKey(dic, "status1");
  const auto* steps = platform::json::find(dic, "statusItems");
  statusItems_ = steps && steps->is_array() ? *steps : nlohmann::json();
  verfiUrl_ = textForKey(dic, "imgurl");
  schoolName_ = textForKey(dic, "school");
  studentId_ = textForKey(dic, "loss_stId");
  lossName_ = textForKey(dic, "loss_name");
  const auto imgs = textForKey(dic, "imgs");
  if (!imgs || imgs->empty()) return;
  auto& urls = imgUrls_.emplace();
  std::size_t start = 0;
  for (;;) {
    const auto comma = imgs->find(',', start);
    // "a,,b" gives "a", "" and "b". For the last field comma is npos, and substr() clamps the
    // oversized count npos - start to the end of the text.
    urls.push_back(imgs->substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

FaultPairModel::Text FaultPairModel::newestStepText(const char* key) const {
  if (statusCount() == 0) return std::nullopt;
  const auto& newest = statusItems_[0];
  if (!newest.is_object()) return std::nullopt;
  const auto found = newest.find(key);
  if (found == newest.end() || !found->is_string()) return std::string();
  return found->get<std::string>();
}
