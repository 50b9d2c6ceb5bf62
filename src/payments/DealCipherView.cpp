/*
 * Assembles the password sheet and passes events between its password boxes and the page.
 * PasswordView calls back here to show or hide a dot and to hand over the finished digits, which
 * go on to the delegate with the current type. The sheet never removes itself; it only asks the
 * delegate to.
 */
#include "payments/DealCipherView.h"

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"

namespace {

// Box 2, for instance, is looked up by the tag base plus 2. A box that is not found or has no dot
// is skipped.
void setDotHidden(PasswordView& field, int box, bool hidden) {
  auto view = field.viewWithTag(PasswordView::kBoxTagBase + box);
  if (view && !view->subviews().empty()) view->subviews().front()->setHidden(hidden);
}

}  // namespace

DealCipherView::DealCipherView(Key key) : UIView(key) {}
DealCipherView::~DealCipherView() = default;

std::shared_ptr<DealCipherView> DealCipherView::initWithFrame(const CGRect& frame,
                                                              std::string title, int type) {
  auto sheet = UIView::make<DealCipherView>();
  sheet->setFrame(frame);
  sheet->str_title_ = std::move(title);
  sheet->cipher_type_ = type;
  sheet->setBackgroundColor(UIColor::clearColor());
  const CGRect bounds = sheet->bounds();

  sheet->backdrop_ = UIView::make<UIView>(bounds);
  sheet->backdrop_->setBackgroundColor(UIColor::blackColor());
  sheet->backdrop_->setAlpha(kBackdropAlpha);
  sheet->backdrop_->setAccessibilityIdentifier("payPassword.mask");
  // The sheet owns the backdrop and so this recognizer, hence the weak target and binding: strong
  // ones would keep the sheet alive for good.
  sheet->backdrop_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
      sheet->weakSelf<DealCipherView>(),
      platform::weakBind(sheet.get(), &DealCipherView::dismissDealCipher)));
  sheet->addSubview(sheet->backdrop_);

  const CGFloat width = bounds.size.width;
  // On a sheet 667 high the panel runs from 667 - 466 = 201 to 351, and the number pad starts at
  // 667 - 216 = 451.
  sheet->vi_content_ = UIView::make<UIView>(
      CGRectMake(0, bounds.size.height - kPanelTopAboveBottom, width, kPanelHeight));
  sheet->vi_content_->setBackgroundColor(UIColor::whiteColor());
  sheet->addSubview(sheet->vi_content_);

  sheet->lab_title_ = UIView::make<UILabel>(CGRectMake(0, 10, width, 49));
  sheet->lab_title_->setFont(UIFont::systemFontOfSize(20));
  sheet->lab_title_->setTextColor(UIColor::blackColor());
  sheet->lab_title_->setTextAlignment(NSTextAlignment::Center);
  sheet->lab_title_->setText(sheet->str_title_);
  sheet->vi_content_->addSubview(sheet->lab_title_);

  sheet->vi_password_ =
      PasswordView::initPasswordView(CGRectMake(20, kPanelHeight - 80, width - 40, 50));
  sheet->vi_password_->setDelegate(sheet->weakSelf<DealCipherView>());
  sheet->vi_content_->addSubview(sheet->vi_password_);
  return sheet;
}

void DealCipherView::refreshDealCipherView(const std::string& title, int type) {
  // Read only when an entry completes, so one sheet can first set a password and later ask for it.
  cipher_type_ = type;
  lab_title_->setText(title);
  vi_password_->textfield()->becomeFirstResponder();
  vi_password_->clearTextSilently();
  vi_password_->refreshImgs();
}

void DealCipherView::setHeiDianHidden(int box, PasswordView& sendView) {
  setDotHidden(sendView, box, true);
}

void DealCipherView::setheiDianShow(int box, PasswordView& sendView) {
  setDotHidden(sendView, box, false);
}

void DealCipherView::comfirmationCipherInPasswordView(const std::string& digits) {
  // The locked pointer keeps the delegate alive for the length of the call.
  if (auto d = delegate()) d->comfirmationCipherInDealCipherView(digits, cipher_type_);
}

void DealCipherView::dismissDealCipher() {
  if (auto d = delegate()) d->dismissDealCipherView(*this);
}
