/*
 * Reports one post by its id, under the tag set beforehand.
 */
#include "forum/PostReportDAO.h"

#include <nlohmann/json.hpp>

std::string PostReportDAO::locationForType(const std::string& postType) {
  // Anything but "1", an empty string included, gets the job tag.
  return postType == "1" ? "talk_reportPost$value$" : "job_reportPost$value$";
}

void PostReportDAO::reportPost() {
  send(kReportPostFunctionId, {{"id", postId_}, {"location", paySubmit_}});
}
