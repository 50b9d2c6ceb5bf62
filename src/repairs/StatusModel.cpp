/*
 * Reads one progress step and joins its time and message for display.
 */
#include "repairs/StatusModel.h"

#include <nlohmann/json.hpp>

void StatusModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  message_ = textForKey(dic, "message");
  time_ = textForKey(dic, "time");
  status_ = textForKey(dic, "status");
  statusKey_ = textForKey(dic, "status_key");
  state_ = 0;
  lastState_ = false;
}

std::string StatusModel::shownText() const {
  // A missing part counts as empty, but the two spaces between them stay.
  return time_.value_or("") + "  " + message_.value_or("");
}
