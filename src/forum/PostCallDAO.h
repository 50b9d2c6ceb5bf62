// PostCallDAO: the base of the forum's single calls (detail, comment,
// submit, delete, report, like). It owns the request manager and judges a
// reply the one way they share: a failed exchange reports
// {"NetError": true}, a "code" of "0" finishes with the reply, anything else
// (a missing code too) fails with no information. No call shows a message
// of its own; the screens choose the words.
//
// A call that covers the window with a HUD keeps it here, so the HUD goes
// before the reply is handled, when a newer call replaces it, and when the
// object goes away mid-call (the window would otherwise stay covered).
//
// Ownership: shared (std::make_shared), owned by its screen, its delegate
// (held weakly). Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"
#include "net/TLRequestSetup.h"

class ProgressHUD;
class TLZNetwork;

class PostCallDAO : public TLBaseDAO {
 public:
  ~PostCallDAO() override;
  void cancel() override;

  // While a report runs: the parameters of the call it answers (replies
  // name no post, and another call may have been sent meanwhile); else null.
  const nlohmann::json& repliedParams() const;

 protected:
  PostCallDAO();

  // Starts `functionId` with `params`; the reply comes to readReply().
  void send(const std::string& functionId, const nlohmann::json& params);
  // The same, with a HUD on the key window while the call runs ("" a
  // spinner alone).
  void sendWithHUD(const std::string& functionId, const nlohmann::json& params,
                   const std::string& hudText);
  // The same, with the loading box `text` at the centre of the delegate's
  // view while the call runs.
  void sendWithLoadingBox(const std::string& functionId, const nlohmann::json& params,
                          const std::string& text);

  // Before a good reply is reported (the detail keeps its record here).
  virtual void willReportAccepted(const nlohmann::json& reply);
  // Makes the record of a good reply where the reply is read (see
  // TLRequestSetup); none by default. In willReportAccepted,
  // takeReplyRecord() gives what it made from the reply reported, if
  // anything.
  virtual TLRequestSetup::ReplyRecordMaker replyRecordMaker() const { return {}; }
  TLRequestSetup::ReplyRecord takeReplyRecord() { return std::exchange(replyRecord_, {}); }
  // Before a refused reply is reported.
  virtual void willReportRefused();

 private:
  std::shared_ptr<TLRequestSetup> setupFor(const std::string& functionId,
                                           const nlohmann::json& params);
  void start(const std::shared_ptr<TLRequestSetup>& setup, std::weak_ptr<UIView> shown);
  void readReply(const nlohmann::json& reply, const std::optional<NSError>& error,
                 const std::shared_ptr<const nlohmann::json>& params,
                 TLRequestSetup::ReplyRecord record);

  std::shared_ptr<TLZNetwork> network_;
  std::weak_ptr<ProgressHUD> hud_;
  std::shared_ptr<const nlohmann::json> repliedParams_;
  TLRequestSetup::ReplyRecord replyRecord_;
};
