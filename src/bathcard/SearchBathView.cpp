/*
 * Builds the card query form and turns its two events into calls. setUp makes the field and button
 * and registers the view as target of both: each edit goes through the length limit, and a tap on
 * the button either shows an error on the form or goes on to the delegate.
 */
#include "bathcard/SearchBathView.h"

#include "bathcard/BathCardViews.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "ui/ProgressHUDAdd.h"

SearchBathView::~SearchBathView() = default;

void SearchBathView::setUp() {
  UIView::setUp();
  const CGFloat width = bounds().size.width;
  auto band = bathcard::addQueryBand(*this, width, 15, 30, 48);
  cardidLabel_ = band.caption;
  cardidTextField_ = band.field;
  cardidTextField_->setAccessibilityIdentifier("bathResult.field");
  cardidTextField_->addTarget(sharedSelf<SearchBathView>(), &SearchBathView::textFieldDidchaned,
                              UIControlEvents::EditingChanged);
  queryButton_ = bathcard::makeQueryButton(width, 80, 190, 8);
  queryButton_->setAccessibilityIdentifier("bathResult.submit");
  queryButton_->addTarget(sharedSelf<SearchBathView>(), &SearchBathView::clickQueryButton,
                          UIControlEvents::TouchUpInside);
  addSubview(queryButton_);
}

void SearchBathView::textFieldDidchaned() {
  bathcard::limitQueryField(*cardidTextField_, sharedSelf<SearchBathView>());
}

void SearchBathView::clickQueryButton() {
  // The first field is dereferenced, so setUp must have run. The second goes in as a pointer,
  // which stays null unless a caller sets it.
  if (cardidTextField_->text().empty() && bathcard::isEmptyField(studentTextField_)) {
    return showError(bathcard::kEmptyQueryText, sharedSelf<SearchBathView>());
  }
  if (auto delegate = delegate_.lock()) delegate->clickSearchDelegateAction();
}
