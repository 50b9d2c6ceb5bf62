// ReportModel: what the repair form collects and the submission sends.
// pairtypeId is held by reference (the form's one list); imageItems is one
// list the record owns: setImageItems copies the given elements into it
// (a dictionary becomes an ImageItemModel), and the record's own list
// leaves it whole.
//
// Ownership: shared; the form keeps one for its life. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/TLModel.h"

class ImageItemModel;

class ReportModel : public TLModelOf<ReportModel> {
 public:
  using TypeIds = std::vector<std::string>;
  using ImageItems = std::vector<std::shared_ptr<ImageItemModel>>;
  // What setImageItems takes: a picture already made, or a reply dictionary.
  using ImageInput = std::variant<std::shared_ptr<ImageItemModel>, nlohmann::json>;

  const std::string& name() const { return name_; }
  void setName(std::string v) { name_ = std::move(v); }
  const std::string& phone() const { return phone_; }
  void setPhone(std::string v) { phone_ = std::move(v); }
  std::int64_t schooled() const { return schooled_; }
  void setSchooled(std::int64_t id) { schooled_ = id; }
  const std::string& schoolName() const { return schoolName_; }
  void setSchoolName(std::string v) { schoolName_ = std::move(v); }
  const std::string& dormitoryAddr() const { return dormitoryAddr_; }
  void setDormitoryAddr(std::string v) { dormitoryAddr_ = std::move(v); }
  const std::string& roomAddr() const { return roomAddr_; }
  void setRoomAddr(std::string v) { roomAddr_ = std::move(v); }
  const std::string& addr() const { return addr_; }
  void setAddr(std::string v) { addr_ = std::move(v); }
  const std::string& content() const { return content_; }
  void setContent(std::string v) { content_ = std::move(v); }
  const std::shared_ptr<TypeIds>& pairtypeId() const { return pairtypeId_; }
  void setPairtypeId(std::shared_ptr<TypeIds> ids) { pairtypeId_ = std::move(ids); }
  const std::string& pairtypeName() const { return pairtypeName_; }
  void setPairtypeName(std::string v) { pairtypeName_ = std::move(v); }
  const ImageItems& imageItems() const { return imageItems_; }
  void setImageItems(const ImageItems& items);
  void setImageItems(const std::vector<ImageInput>& items);

  // The submission's parameters.
  nlohmann::json reportParams() const;

 private:
  std::string name_, phone_;
  std::int64_t schooled_ = 0;
  std::string schoolName_, dormitoryAddr_, roomAddr_, addr_, content_;
  std::shared_ptr<TypeIds> pairtypeId_;
  std::string pairtypeName_;
  ImageItems imageItems_;
};
