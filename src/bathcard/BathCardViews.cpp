/*
 * Builds the parts that the bath-card screens share and puts them into views owned by the caller.
 * The functions keep no state: addQueryBand() returns the views it made so that the screen can
 * attach its own actions, and limitQueryField() is meant to be called after each edit of such a
 * field.
 */
#include "bathcard/BathCardViews.h"

#include "base/TLBrand.h"
#include "base/TLViewController.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "ui/ProgressHUDAdd.h"
#include "ui/UIColorQorvCategory.h"

namespace bathcard {
namespace {

void addLine(UIView& host, CGFloat x, CGFloat y, CGFloat width) {
  auto line = UIView::make<UIView>(CGRectMake(x, y, width, 0.5));
  line->setBackgroundColor(colorWithHex("#e5e5e5"));
  host.addSubview(line);
}

}  // namespace

QueryBand addQueryBand(UIView& host, CGFloat width, CGFloat bandY, CGFloat captionY,
                       CGFloat fieldHeight) {
  QueryBand made;
  made.band = UIView::make<UIView>(CGRectMake(0, bandY, width, 48));
  made.band->setBackgroundColor(UIColor::whiteColor());
  // Caption, field and lines are added to the host after the band, not into it, so they draw above
  // its white and their frames use the host's coordinates.
  host.addSubview(made.band);
  addLine(host, 0, bandY, width);

  made.caption = UIView::make<UILabel>(CGRectMake(15, captionY, 120, 15));
  made.caption->setText(kQueryCaption);
  made.caption->setFont(UIFont::systemFontOfSize(14));
  host.addSubview(made.caption);

  // The caption ends at 15 + 120 = 135, so in a 320-point host the field is 185 wide.
  const CGFloat fieldX = made.caption->frame().maxX();
  made.field = UIView::make<UITextField>(CGRectMake(fieldX, bandY, width - fieldX, fieldHeight));
  made.field->setPlaceholder(kQueryPlaceholder);
  made.field->setFont(UIFont::systemFontOfSize(14));
  made.field->setKeyboardType(UIKeyboardType::NumberPad);
  made.field->setClearButtonMode(UITextFieldViewMode::Always);
  host.addSubview(made.field);
  // Added after the field so that it stays visible when the field reaches past it: with bandY 75
  // and fieldHeight 49 the line lies at 123 and the field ends at 124.
  addLine(host, 0, bandY + 48, width);
  return made;
}

std::shared_ptr<UIButton> makeQueryButton(CGFloat width, CGFloat y, CGFloat buttonWidth,
                                          CGFloat cornerRadius) {
  auto button = talvenor::makeBrandButton(CGRectMake((width - buttonWidth) / 2, y, buttonWidth, 48),
                                          kQueryTitle, colorWithHex("#535353"), 20, cornerRadius);
  return button;
}

void limitQueryField(UITextField& field, const std::shared_ptr<UIView>& host) {
  // Gives a value only when something had to be cut. A text of 20 units therefore leaves the field
  // alone and shows no message; one of 21 is shortened and reported.
  auto cut = platform::text::cutToCap(field.text(), kQueryLimit);
  if (!cut) return;
  field.setText(std::move(*cut));
  showError(kTooLongText, host);
}

bool isEmptyField(const std::shared_ptr<UITextField>& field) {
  return !field || field->text().empty();
}

void dressBathScreen(TLViewController& screen, const std::string& title) {
  screen.setTitle(title);
  // A screen without a top view gets only its title.
  if (screen.realTopView()) screen.realTopView()->setBackgroundColor(talvenor::brandYellow());
}

}  // namespace bathcard
