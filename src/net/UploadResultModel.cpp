/*
 * Takes a stored picture's "url" from a JSON object.
 */
#include "net/UploadResultModel.h"

#include <nlohmann/json.hpp>

void UploadResultModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  fileUrl_ = textForKey(dic, "url");
}
