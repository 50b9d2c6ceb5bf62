// UploadResultModel: one picture the server stored, read from an item of
// the upload reply's "urlItems". fileType and objKey belong to a transfer
// to a remote address, which this client does not make: fileType stays 0,
// the only value the repair form accepts, and objKey stays empty.
//
// Ownership: shared (modelWithDic()), held by the upload's data-access
// object and handed to screens. Thread: main.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

class UploadResultModel : public TLModelOf<UploadResultModel> {
 public:
  // Reads "url" from a dictionary; anything else leaves the model empty.
  void setDataWithDic(const nlohmann::json& dic) override;

  std::int32_t fileType() const { return fileType_; }
  const std::optional<std::string>& objKey() const { return objKey_; }
  const std::optional<std::string>& fileUrl() const { return fileUrl_; }

 private:
  std::int32_t fileType_ = 0;
  std::optional<std::string> objKey_;
  std::optional<std::string> fileUrl_;
};
