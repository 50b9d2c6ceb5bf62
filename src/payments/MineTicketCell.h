// MineTicketCell: one coupon row, ticket-shaped: the amount ("5.0元", the
// whole yuan in 40 pt) on the coloured block at the left, the name, the
// description and the validity line to its right. An unused coupon has the
// red block; a used one the grey block, "已使用" and a light grey name.
// SelectTableViewCell, the picker's row, always shows the red block and
// adds the choice mark, hidden until the row is chosen.
//
// Ownership: a view (UIView::make), owned by its table. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"

class MineTicketModel;
class UIImageView;
class UILabel;

class MineTicketCell : public UITableViewCell {
 public:
  static constexpr const char* kUsedText = "已使用";

  MineTicketCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~MineTicketCell() override;

  // "ticketCell<section>": each row is made once per section.
  static std::string identifierForSection(int section);
  // 0.158 of the screen's height.
  static CGFloat rowHeight();
  // The coupon lists put each coupon in a section of its own, under a clear
  // gap 10 points high.
  static constexpr CGFloat kSectionGap = 10;
  static std::shared_ptr<UIView> sectionGapView();
  // The row of `section` in `table`: its reusable cell, or a new one.
  template <class Cell>
  static std::shared_ptr<Cell> rowForSection(UITableView& table, int section) {
    const auto identifier = identifierForSection(section);
    auto cell =
        std::dynamic_pointer_cast<Cell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = UIView::make<Cell>(UITableViewCellStyle::Default, identifier);
    return cell;
  }

  virtual void setModel(std::shared_ptr<MineTicketModel> model);
  const std::shared_ptr<MineTicketModel>& model() const { return model_; }

  const std::shared_ptr<UILabel>& priceLabel() const { return priceLabel_; }
  const std::shared_ptr<UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<UILabel>& userLabel() const { return userLabel_; }
  const std::shared_ptr<UILabel>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<UILabel>& overdueLabel() const { return overdueLabel_; }
  const std::shared_ptr<UIImageView>& leftImageView() const { return leftImageView_; }

  void layoutSubviews() override;

 protected:
  void setUp() override;
  void showCoupon(bool unused);

 private:
  std::shared_ptr<MineTicketModel> model_;
  std::shared_ptr<UIImageView> whiteImageView_;
  std::shared_ptr<UIImageView> leftImageView_;
  std::shared_ptr<UILabel> priceLabel_, nameLabel_, userLabel_, dateLabel_, overdueLabel_;
};

class SelectTableViewCell : public MineTicketCell {
 public:
  using MineTicketCell::MineTicketCell;

  void setModel(std::shared_ptr<MineTicketModel> model) override;
  void setChosen(bool chosen);
  const std::shared_ptr<UIImageView>& selectImage() const { return selectImage_; }

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UIImageView> selectImage_;
};
