// UploadFileModel: one file a screen hands to the picture upload: its bytes
// (fileType 0, the pictures every caller sends) or the path of a file, with
// the name the server is told.
//
// Ownership: shared (std::make_shared), made by the screen and kept by the
// upload manager while its upload runs. Thread: main.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

#include "platform/foundation/NSObject.h"

class UploadFileModel : public NSObject {
 public:
  // Bytes are held in a std::string; a path names a file on disk.
  using Content = std::variant<std::string, std::filesystem::path>;

  // A picture given as bytes, named "snapshot.png" as every caller names it.
  static std::shared_ptr<UploadFileModel> modelWithBytes(std::string bytes);

  std::int32_t fileType() const { return fileType_; }
  void setFileType(std::int32_t type) { fileType_ = type; }
  const Content& file() const { return file_; }
  void setFile(Content file) { file_ = std::move(file); }
  const std::string& fileName() const { return fileName_; }
  void setFileName(std::string name) { fileName_ = std::move(name); }
  // Read only by a transfer to a remote address, which this client never makes.
  const std::string& contentType() const { return contentType_; }
  void setContentType(std::string type) { contentType_ = std::move(type); }
  std::int64_t fileSize() const { return fileSize_; }
  void setFileSize(std::int64_t size) { fileSize_ = size; }

 private:
  std::int32_t fileType_ = 0;
  Content file_;
  std::string fileName_;
  std::string contentType_;
  std::int64_t fileSize_ = 0;
};
