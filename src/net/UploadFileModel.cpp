/*
 * Builds a picture model from bytes, taking their size before they are moved away.
 */
#include "net/UploadFileModel.h"

std::shared_ptr<UploadFileModel> UploadFileModel::modelWithBytes(std::string bytes) {
  auto model = std::make_shared<UploadFileModel>();
  model->setFileSize(static_cast<std::int64_t>(bytes.size()));
  model->setFile(std::move(bytes));
  model->setFileName("snapshot.png");
  return model;
}
