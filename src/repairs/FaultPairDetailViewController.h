// FaultPairDetailViewController: one repair as the list opened it (never
// reloaded): the facts and photos in the header (a photo opens the
// full-screen viewer), the timeline, newest first, the cancel button while
// the repair has only its first step, and the rating footer from its third
// step on (FaultPairRating). The newest step being handled links to customer service through
// the chat's connect flow (ServiceChatConnect): the chat account logs in
// (logged off, registered and tried once more when it fails) and the chat
// with "kefu1001" opens; a logged-out user logs in first and then goes
// through the same flow.
//
// Ownership: shared; pushed by the repair list. It owns its views and its
// request objects, which refer to it weakly; the chat account's
// completions hold it weakly. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "chat/ServiceChatConnect.h"
#include "net/TLBaseDAO.h"
#include "repairs/FaultPairDetailView.h"
#include "repairs/FaultPairRating.h"
#include "ui/TLTableView.h"

class FaultPairModel;
class RepairCancelDAO;
class StatusModel;
class UIButton;

class FaultPairDetailViewController : public TLSubViewController,
                                      public UITableViewDataSource,
                                      public TLTableViewDelegate,
                                      public DAODelegate,
                                      public FaultPairDetailDelegate {
 public:
  static constexpr const char* kTitle = "宿舍报修详情";
  static constexpr const char* kCancelTitle = "取消报修";
  static constexpr const char* kCancelledText = "报修取消成功";
  static constexpr const char* kNoStarText = FaultPairRating::kNoStarText;
  static constexpr const char* kRatedText = FaultPairRating::kRatedText;
  static constexpr const char* kRateFailedText = FaultPairRating::kRateFailedText;
  static constexpr const char* kConnectingText = ServiceChatConnect::kConnectingText;
  static constexpr const char* kConnectFailedText = ServiceChatConnect::kConnectFailedText;
  static constexpr const char* kChatKefuImgKey = "chatKefuImg";
  static constexpr const char* kServiceIcon = "qvn_service_icon3Custom.png";
  static constexpr CGFloat kFooterHeight = FaultPairRating::kFooterHeight;

  ~FaultPairDetailViewController() override;

  void setModel(const std::shared_ptr<FaultPairModel>& model);
  const std::shared_ptr<FaultPairModel>& model() const { return model_; }

  // The header's height and its fourth row's for a description.
  static std::pair<CGFloat, CGFloat> headerHeights(const std::optional<std::string>& content);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void cancelAction();
  void doVelmoraAction();
  void showServiceCenter();

  const std::shared_ptr<TLTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<FaultPairDetailView>& detailView() const { return detailView_; }
  const std::shared_ptr<FaultPairEvaluateView>& evaluateView() const { return evaluateView_; }
  const std::shared_ptr<UIButton>& cancelButton() const { return cancelButton_; }

  // UITableViewDataSource
  int numberOfRowsInSection(UITableView& table, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& indexPath) override;
  // TLTableViewDelegate
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView& table,
                                                 const NSIndexPath& indexPath) override;
  // DAODelegate: the cancel's answer (a refusal shows nothing beyond the
  // request's own HUD).
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  // FaultPairDetailDelegate
  void touchImgInFaultPairDetailViewAtIndex(int index) override;

 private:
  std::shared_ptr<StatusModel> stepAt(int row) const;

  std::shared_ptr<FaultPairModel> model_;
  std::shared_ptr<FaultPairDetailView> detailView_;
  std::shared_ptr<TLTableView> tableView_;
  std::shared_ptr<FaultPairRating> rating_;
  std::shared_ptr<FaultPairEvaluateView> evaluateView_;  // the rating's footer
  std::shared_ptr<UIButton> cancelButton_;
  std::shared_ptr<RepairCancelDAO> repairCancelDAO_;
};
