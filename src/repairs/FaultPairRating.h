// FaultPairRating: the star rating of a record shown with the repairs'
// detail views (a repair, or a bath-card loss report that borrows them),
// and the viewer on its pictures. The rating owns the footer
// (FaultPairEvaluateView) and the request ("repairStarSubmit"): the footer
// is attached from the record's third step on, preset from its "star"; a
// tap without a star gets the failure box and sends nothing; an accepted
// rating gets the success box and is kept on the record, which the list
// that opened the screen holds too, so the record stays rated when the
// screen comes back or is opened again; a refused or failed one gets the
// alert.
//
// Ownership: shared, owned by the detail screen, which it holds weakly; its
// footer and its request refer to it weakly. Thread: main.
#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"
#include "platform/foundation/NSObject.h"
#include "repairs/FaultPairEvaluateView.h"

class FaultPairModel;
class PairStarDAO;
class TLTableView;
class TLViewController;
class UIViewController;

class FaultPairRating : public NSObject, public DAODelegate, public FaultPairEvaluateViewDelegate {
 public:
  static constexpr const char* kNoStarText = "您打算给几颗星呢？";
  static constexpr const char* kRatedText = "评价成功啦";
  static constexpr const char* kRateFailedText = "评价失败啦";
  // The stars' strip and its button end 87 below the footer's top, and only
  // what lies inside the footer takes touches.
  static constexpr CGFloat kFooterHeight = 87;

  // A footer as wide as the screen, for the screen whose boxes it shows.
  static std::shared_ptr<FaultPairRating> make(const std::shared_ptr<TLViewController>& screen);

  // The footer on the table when the record has three steps or more,
  // preset from its "star"; else no footer. The rating rates this record.
  void showOn(TLTableView& table, const std::shared_ptr<FaultPairModel>& record);

  const std::shared_ptr<FaultPairEvaluateView>& evaluateView() const { return evaluateView_; }

  // FaultPairEvaluateViewDelegate
  void confirmBtnTapped() override;
  // DAODelegate
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

 private:
  std::weak_ptr<TLViewController> screen_;
  std::shared_ptr<FaultPairModel> record_;
  std::shared_ptr<FaultPairEvaluateView> evaluateView_;
  std::shared_ptr<PairStarDAO> pairStarDAO_;
};

// Presents the full-screen viewer on the record's pictures, opened at
// `index`; nothing opens for a record without pictures.
void showFaultPairPictures(UIViewController& screen, const FaultPairModel& record, int index);
