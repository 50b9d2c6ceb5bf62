/*
 * Builds the form's four rows from the top down and fills them from a record. setUp() takes the
 * width the view has at that moment, so the view needs its frame when it is made. setModel()
 * writes straight into the fields of the rows that setUp() made.
 */
#include "bathcard/DetailView.h"

#include "payments/RechargeModel.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "ui/DetailItemView.h"
#include "ui/UIColorQorvCategory.h"

DetailView::~DetailView() = default;

void DetailView::setUp() {
  UIView::setUp();
  nameView_ = addRow(0, "姓名 ", "请输入姓名");
  schoolIDView_ = addRow(nameView_->frame().maxY() + kLineHeight, "学号 ", "请输入学号");
  phoneView_ =
      addRow(schoolIDView_->frame().maxY() + kLineHeight, "联系电话 ", nullptr, &line3View_);
  // Each row starts one line height below the row above it: the tops are 0, 50, 100 and 150, and
  // the last row ends at 199, which is kHeight.
  schoolView_ = addRow(phoneView_->frame().maxY() + kLineHeight, "学校 ", nullptr);
}

// A null placeholder also marks the row as shown only and turns off touches on its field. The
// separator is handed out through line only when the caller asks for it.
std::shared_ptr<DetailItemView> DetailView::addRow(CGFloat top, const char* name,
                                                   const char* placeholder,
                                                   std::shared_ptr<UIView>* line) {
  const CGFloat width = bounds().width();
  auto row = UIView::make<DetailItemView>(CGRectMake(0, top, width, kRowHeight));
  row->nameLabel()->setText(name);
  if (placeholder) {
    row->contentField()->setPlaceholder(placeholder);
  } else {
    row->contentField()->setUserInteractionEnabled(false);
  }
  addSubview(row);
  auto under = UIView::make<UIView>(CGRectMake(0, top + kRowHeight, width, kLineHeight));
  under->setBackgroundColor(colorWithHex("#e5e5e5"));
  addSubview(under);
  if (line) *line = under;
  return row;
}

void DetailView::initModify() {}

void DetailView::setModel(const std::shared_ptr<RechargeModel>& model) {
  if (!model) return;
  model_ = model;
  schoolView_->contentField()->setText(model->schoolName().value_or(""));
  // Typed values stay: only an empty field takes the record's.
  if (schoolIDView_->contentField()->text().empty()) {
    // The test is for emptiness alone, so a number filled in from an earlier record stays just as
    // a typed one does.
    schoolIDView_->contentField()->setText(model->studentId().value_or(""));
  }
  if (nameView_->contentField()->text().empty()) {
    nameView_->contentField()->setText(model->name().value_or(""));
  }
  phoneView_->contentField()->setText(model->phone().value_or(""));
  for (const auto& row : {schoolView_, schoolIDView_, nameView_}) row->setNeedsLayout();
}
