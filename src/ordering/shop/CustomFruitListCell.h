// CustomFruitListCell: a row of the goods shop: picture, name, sales, the
// two prices, and either the cart controls (plus, minus, the count) or, for
// a flash sale, the grab button with its countdown to the sale's start and
// then its end. setModel() takes the cart's own record when the item is in
// the cart, so the row and the cart share one count. The draw pass stamps a
// sold-out item (isStockout 0) and hides its buttons.
//
// The countdown is a repeating 1-second timer on the main run loop whose
// first tick comes at the next pass. It counts on the server's clock: the
// page's "currentTime" plus the run-loop seconds since the page arrived
// (the device clock when "currentTime" is missing or unreadable), and works
// out what remains at every tick, so a row configured again later shows
// the same moment, never the time it had at loading. Hours show modulo 24.
// Configuring the cell again stops the running countdown; the timer holds
// the cell weakly and stops when it goes.
//
// Ownership: a cell (UIView::make), owned by the goods list; its delegate
// (the shop screen) is weak. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UITableViewCell.h"

class CommodityModel;
class CustomFruitListCell;
class NSTimer;
class UIButton;
class UIImageView;
class UILabel;

class CustomFruitListCellDelegate {
 public:
  virtual ~CustomFruitListCellDelegate() = default;
  // Plus, or the grab button while it reads "抢".
  virtual void addCartDelegateActionForCommodity(const std::shared_ptr<CommodityModel>&,
                                                 UIButton& /*sender*/, UILabel& /*numberLabel*/,
                                                 UIButton& /*deleteButton*/) {}
  virtual void tapImageViewDelegateAction(UIImageView&) {}
  virtual void delectCartDelegateActionForCommodity(const std::shared_ptr<CommodityModel>&,
                                                    UIButton& /*sender*/,
                                                    UILabel& /*numberLabel*/) {}
};

class CustomFruitListCell : public UITableViewCell {
 public:
  static constexpr CGFloat kHeight = 213;
  static constexpr const char* kGrab = "抢";
  static constexpr const char* kBeforeStart = "马上开抢";
  static constexpr const char* kSoldOut = "已抢完";
  static constexpr const char* kSaleOver = "抢 购 结 束";
  static constexpr const char* kStockoutImage = "zhang_qiangguang_max";

  using UITableViewCell::UITableViewCell;
  ~CustomFruitListCell() override;

  void setModel(const std::shared_ptr<CommodityModel>& model);
  const std::shared_ptr<CommodityModel>& model() const { return model_; }
  std::shared_ptr<CustomFruitListCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<CustomFruitListCellDelegate>& d) { delegate_ = d; }
  // Names the buttons and the picture for scripts: "goods.add.ROW" …
  void setRowIdentifiers(int row);

  const std::shared_ptr<UIImageView>& commodityImage() const { return commodityImage_; }
  const std::shared_ptr<UILabel>& commodityNameLabel() const { return commodityNameLabel_; }
  const std::shared_ptr<UILabel>& commoditySalesLabel() const { return commoditySalesLabel_; }
  const std::shared_ptr<UILabel>& commodityPriceLabel() const { return commodityPriceLabel_; }
  const std::shared_ptr<UILabel>& commodityMemberPriceLabel() const {
    return commodityMemberPriceLabel_;
  }
  const std::shared_ptr<UILabel>& lab_activityType() const { return lab_activityType_; }
  const std::shared_ptr<UIButton>& addCartButton() const { return addCartButton_; }
  const std::shared_ptr<UIButton>& deleteCarButton() const { return deleteCarButton_; }
  const std::shared_ptr<UILabel>& addNumberLabel() const { return addNumberLabel_; }
  const std::shared_ptr<UIButton>& robCommodity() const { return robCommodity_; }
  const std::shared_ptr<UILabel>& lab_countDown() const { return lab_countDown_; }
  const std::shared_ptr<UIImageView>& img_Border() const { return img_Border_; }

  void drawRect(CGContext& context, const CGRect& rect) override;

  // "%.2ld:%.2ld:%.2ld" of `seconds`, whole days left out.
  static std::string countdownText(std::int64_t seconds);

 protected:
  void setUp() override;

 private:
  friend class CustomFruitListCellTestApi;

  enum class Phase { ToStart, ToEnd };

  void addCartButtonAction();
  void delectCartButtonAction();
  void robCommodityClick();
  void tapImageAction();
  void stopCountdown();
  void startCountdown();
  void tick();
  // The server's time now, in seconds since 1970.
  double serverNow() const;
  void showBeforeStart(std::int64_t seconds);
  void showRunning(std::int64_t seconds);
  void showEnded();

  std::shared_ptr<CommodityModel> model_;
  std::weak_ptr<CustomFruitListCellDelegate> delegate_;
  std::shared_ptr<UIImageView> commodityImage_, img_Border_;
  std::shared_ptr<UILabel> commodityNameLabel_, commoditySalesLabel_, commodityPriceLabel_,
      commodityMemberPriceLabel_, lab_activityType_, addNumberLabel_, lab_countDown_;
  std::shared_ptr<UIButton> addCartButton_, deleteCarButton_, robCommodity_;
  std::shared_ptr<NSTimer> timer_;
  Phase phase_ = Phase::ToStart;
  std::optional<double> start_, end_;
};
