// FeedbackDAO: "feedbackSubmit", the user's feedback text as {"content"} and
// nothing else. Reports: "code" "0" finishes without user info; another
// reply fails without user info (the server's text is not passed on); a
// transport failure fails with {"NetError": true}.
//
// Ownership: shared, owned by the feedback form, its delegate (held
// weakly); going away cancels its call. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kFeedbackSubmitFunctionId = "feedbackSubmit";

class FeedbackDAO : public TLBaseDAO {
 public:
  FeedbackDAO();
  ~FeedbackDAO() override;

  const std::string& submitInfo() const { return submitInfo_; }
  void setSubmitInfo(std::string text) { submitInfo_ = std::move(text); }

  void submitFeedBack();
  void cancel() override;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::string submitInfo_;
  std::shared_ptr<TLZNetwork> network_;
};
