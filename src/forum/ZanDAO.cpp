/*
 * Sends a like or unlike for one post and reads its id and flag back from the answered call.
 */
#include "forum/ZanDAO.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"

void ZanDAO::getZanDao() {
  sendWithHUD(kSupportPostFunctionId,
              {{"id", zanId_},
               {"supportNum", zanSupportNum_},
               {"flag", zanFlag_},
               {"location", kSupportPostLocation}},
              "");
}

// Read from the call's parameters because zanId_ may have been set for another post since.
std::int64_t ZanDAO::repliedId() const {
  return platform::json::integerValue(platform::json::objectForKey(repliedParams(), "id"));
}

std::string ZanDAO::repliedFlag() const {
  return platform::json::textOrEmpty(platform::json::objectForKey(repliedParams(), "flag"));
}
