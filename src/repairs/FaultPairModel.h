// FaultPairModel: one repair request as the repair list returns it (also
// one card-loss report, whose own fields sit at the end), with its photos
// and its progress steps, newest first.
//
// Filled from one reply dictionary: anything but a dictionary leaves the
// record as it was; a missing or null key clears its field; integers read
// decimal texts and numbers alike. "imgs" splits at every "," into
// imgUrls(), keeping empty fields; a missing or empty "imgs" leaves the
// list untouched.
//
// Ownership: shared; the list's FaultPairDAO owns its records and hands
// them to the detail it opens. Thread: main.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/TLModel.h"

class FaultPairModel : public TLModelOf<FaultPairModel> {
 public:
  using Text = std::optional<std::string>;

  void setDataWithDic(const nlohmann::json& dic) override;

  std::int64_t pairId() const { return pairId_; }
  void setPairId(std::int64_t id) { pairId_ = id; }
  std::int64_t schoolId() const { return schoolId_; }
  const Text& userName() const { return userName_; }
  const Text& phone() const { return phone_; }
  void setPhone(Text v) { phone_ = std::move(v); }
  const Text& addr() const { return addr_; }
  const Text& dAddr() const { return dAddr_; }
  const Text& rAddr() const { return rAddr_; }
  const Text& content() const { return content_; }
  void setContent(Text v) { content_ = std::move(v); }
  const Text& createAccount() const { return createAccount_; }
  // The rating given, as decimal text.
  const Text& star() const { return star_; }
  void setStar(Text v) { star_ = std::move(v); }
  const Text& dateTime() const { return dateTime_; }
  const Text& message() const { return message_; }
  const Text& status() const { return status_; }
  // The reply's step dictionaries themselves, newest first; null when absent.
  const nlohmann::json& statusItems() const { return statusItems_; }
  void setStatusItems(nlohmann::json items) { statusItems_ = std::move(items); }
  std::size_t statusCount() const { return statusItems_.is_array() ? statusItems_.size() : 0; }
  // A text of the newest step: none without steps or when the newest is no
  // dictionary, the empty text when the key holds no text.
  Text newestStepText(const char* key) const;
  const Text& verfiUrl() const { return verfiUrl_; }
  const Text& schoolName() const { return schoolName_; }
  const Text& studentId() const { return studentId_; }
  // None until "imgs" first gave a text.
  const std::optional<std::vector<std::string>>& imgUrls() const { return imgUrls_; }
  void setImgUrls(std::optional<std::vector<std::string>> urls) { imgUrls_ = std::move(urls); }
  const Text& loss_name() const { return lossName_; }

 private:
  std::int64_t pairId_ = 0;
  std::int64_t schoolId_ = 0;
  Text userName_, phone_, addr_, dAddr_, rAddr_, content_, createAccount_, star_, dateTime_,
      message_, status_;
  nlohmann::json statusItems_;
  Text verfiUrl_, schoolName_, studentId_;
  std::optional<std::vector<std::string>> imgUrls_;
  Text lossName_;
};
