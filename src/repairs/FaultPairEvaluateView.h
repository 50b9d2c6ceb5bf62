// FaultPairEvaluateView: the rating footer: "评价反馈", five stars that
// stay a run from the left, and the button "评价". The button counts the
// stars, locks the view at one or more (title "已评价", button hidden,
// stars disabled) and then tells the delegate; setStarNum moves between
// open and rated both ways.
//
// Ownership: shared; the detail screen holds it; the delegate is weak.
// Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "ui/TLCheckBox.h"

class UIButton;

class FaultPairEvaluateViewDelegate {
 public:
  virtual ~FaultPairEvaluateViewDelegate() = default;
  virtual void confirmBtnTapped() {}
};

class FaultPairEvaluateView : public UIView, public TLCheckBoxDelegate {
 public:
  static constexpr int kStarTag = 1000;
  static constexpr const char* kRateTitle = "评价";
  static constexpr const char* kRatedTitle = "已评价";
  static constexpr const char* kRateId = "repairs.rate";
  // "repairs.star.N", N from 1.
  static constexpr const char* kStarIdPrefix = "repairs.star.";

  using UIView::UIView;

  void setStarNum(std::int64_t stars);
  std::int64_t starNum() const { return starNum_; }
  void setDelegate(std::weak_ptr<FaultPairEvaluateViewDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  void sureAction();
  const std::vector<std::shared_ptr<TLCheckBox>>& stars() const { return stars_; }
  const std::shared_ptr<UIButton>& sureBtn() const { return sureBtn_; }

  std::optional<std::monostate> checkView(TLCheckBox& box, bool checked) override;

 protected:
  void setUp() override;

 private:
  std::int64_t starNum_ = 0;
  std::weak_ptr<FaultPairEvaluateViewDelegate> delegate_;
  std::vector<std::shared_ptr<TLCheckBox>> stars_;
  std::shared_ptr<UIButton> sureBtn_;
};
