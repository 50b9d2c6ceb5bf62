/*
 * Turns a list of text lines into a vertical stack of paragraphs. Both setDataArr forms store the
 * lines and rebuild the stack through updateContentView, which lays it out at the view's present
 * width, so the frame must have its width beforehand. A later change of width needs another
 * updateContentView call.
 */
#include "ui/RechargeInfoView.h"

#include <nlohmann/json.hpp>

#include "net/TLUtil.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"
#include "ui/TextInfoItemView.h"
#include "ui/UIViewTLCategory.h"

RechargeInfoView::~RechargeInfoView() = default;

void RechargeInfoView::setUp() {
  UIView::setUp();
  titleLabel_ = UIView::make<UILabel>(CGRectZero);
  titleLabel_->setBackgroundColor(UIColor::clearColor());
  contentView_ = UIView::make<UIView>(CGRectZero);
  contentView_->setBackgroundColor(UIColor::clearColor());
  addSubview(contentView_);
}

void RechargeInfoView::setDataArr(std::vector<std::string> lines) {
  dataArr_ = std::move(lines);
  updateContentView();
}

void RechargeInfoView::setDataArr(std::vector<std::string> lines, std::string title) {
  setDataArr(std::move(lines));
  titleLabel_->setText(std::move(title));
  setOrigin(*contentView_, CGPointZero);
  // Must follow the rebuild, which is what gives contentView_ its new height.
  setHeight(*this, height(*contentView_));
}

void RechargeInfoView::updateContentView() {
  removeAllSubviews(*contentView_);
  const CGFloat paragraphWidth = width(*this);
  CGFloat y = 0;
  for (std::size_t i = 0; i < dataArr_.size(); ++i) {
    auto icon = i == 0 ? nullptr : UIImage::imageNamed(kItemIcon);
    const std::string line = TLUtil.trimmedText(nlohmann::json(dataArr_[i]))->get<std::string>();
    auto paragraph = TextInfoItemView::initWithTitle(line, paragraphWidth, std::move(icon));
    setOrigin(*paragraph, {0, y});
    contentView_->addSubview(paragraph);
    // With paragraphs 20 and 30 high, the second starts at y = 30 and the stack ends at 70,
    // closing gap included. No lines give a height of 0.
    y += height(*paragraph) + kParagraphSpacing;
  }
  setHeight(*contentView_, y);
}
