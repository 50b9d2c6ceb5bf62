// DeliveryHeadView: the parcel query form above the timeline: the courier
// field (10, 15, W - 20, 45; read-only, with its arrow, "kCompanyUniqId",
// placeholder "快递公司"), the number field at y 70 (editable,
// "kDeliveryNumberUniqId", "快递编号") and "查询" at (29, 145, W - 57, 40)
// on "pay_btn.png" / "pay_btn_tapped.png". A tap on the courier field tells
// the delegate didCompanyTapped; the button didQueryBtnTapped.
//
// Ownership: a view (UIView::make with a frame), owned by the parcel
// screen's list as its header; the delegate is weak. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "account/SchoolView.h"
#include "platform/ui/UIView.h"

class UIButton;

class DeliveryHeadViewDelegate {
 public:
  virtual ~DeliveryHeadViewDelegate() = default;
  virtual void didCompanyTapped() {}
  virtual void didQueryBtnTapped() {}
};

class DeliveryHeadView : public UIView, public SchoolViewDelegate {
 public:
  static constexpr const char* kCompanyUniqId = "kCompanyUniqId";
  static constexpr const char* kDeliveryNumberUniqId = "kDeliveryNumberUniqId";
  static constexpr const char* kQueryTitle = "查询";
  static constexpr CGFloat kHeight = 205;

  DeliveryHeadView(Key key, const CGRect& frame);
  ~DeliveryHeadView() override;

  const std::shared_ptr<SchoolView>& delView() const { return delView_; }
  const std::shared_ptr<SchoolView>& delNumberField() const { return delNumberField_; }
  const std::shared_ptr<UIButton>& queryButton() const { return query_; }
  std::shared_ptr<DeliveryHeadViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<DeliveryHeadViewDelegate>& d) { delegate_ = d; }

  std::optional<std::monostate> showDetail(const std::optional<std::string>& uniqId) override;
  void queryAction();

 protected:
  void setUp() override;

 private:
  std::shared_ptr<SchoolView> delView_, delNumberField_;
  std::shared_ptr<UIButton> query_;
  std::weak_ptr<DeliveryHeadViewDelegate> delegate_;
};
