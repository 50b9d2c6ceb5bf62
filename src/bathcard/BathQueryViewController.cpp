/*
 * Takes a card or student number and starts the bath-card search. A tap on the query button checks
 * the text, saves it in the user defaults, hands it to the search DAO, sends the request and
 * pushes the result screen without waiting for the reply. The DAO reports back to this screen,
 * which then shows the success or failure prompt.
 */
#include "bathcard/BathQueryViewController.h"

#include <nlohmann/json.hpp>

#include "bathcard/BathCardViews.h"
#include "bathcard/BathResultViewController.h"
#include "bathcard/SearchBath.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITextField.h"
#include "ui/ProgressHUDAdd.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"

BathQueryViewController::~BathQueryViewController() = default;

void BathQueryViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  bathcard::dressBathScreen(*this, kTitle);
  setupUI();
}

void BathQueryViewController::setupUI() {
  const CGFloat width = view()->bounds().size.width;
  view()->setBackgroundColor(colorWithHex("#f6f6f6"));
  // The band covers 75 to 123; the caption's top at 93 sets its 15 points near the band's middle.
  auto band = bathcard::addQueryBand(*view(), width, 75, 93, 49);
  cardidLabel_ = band.caption;
  cardidTextField_ = band.field;
  cardidTextField_->setAccessibilityIdentifier("bathQuery.field");
  cardidTextField_->addTarget(sharedSelf<BathQueryViewController>(),
                              &BathQueryViewController::textFieldDidchaned,
                              UIControlEvents::EditingChanged);

  // Like the picture and the button below, centred by halving the space left over: in a 320-point
  // view the hint starts at 60.
  hintLabel_ = UIView::make<UILabel>(CGRectMake((width - 200) / 2, 150, 200, 20));
  hintLabel_->setText(kHint);
  hintLabel_->setFont(UIFont::systemFontOfSize(12));
  hintLabel_->setTextColor(colorWithHex("#aaaaaa"));
  hintLabel_->setTextAlignment(NSTextAlignment::Center);
  view()->addSubview(hintLabel_);

  hintImageview_ = UIView::make<UIImageView>(CGRectMake((width - 160) / 2, 190, 160, 130));
  hintImageview_->setImage(UIImage::imageNamed(kCardPicture));
  view()->addSubview(hintImageview_);

  queryButton_ = bathcard::makeQueryButton(width, 360, 180, 5.8);
  queryButton_->setAccessibilityIdentifier("bathQuery.submit");
  queryButton_->addTarget(sharedSelf<BathQueryViewController>(),
                          &BathQueryViewController::clickqueryButton,
                          UIControlEvents::TouchUpInside);
  view()->addSubview(queryButton_);
}

// A touch that reaches the screen itself closes the keyboard.
void BathQueryViewController::touchesBegan(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  view()->endEditing(true);
}

void BathQueryViewController::textFieldDidchaned() {
  // Runs after each edit, so a long pasted number is cut at once and the button never has to check
  // the length.
  bathcard::limitQueryField(*cardidTextField_, view());
}

void BathQueryViewController::clickqueryButton() {
  const std::string text = cardidTextField_->text();
  // A student-number field that is not there counts as empty, and then the card field alone
  // decides. The check stands before the save, so a refused tap leaves the stored number as it
  // was.
  if (text.empty() && bathcard::isEmptyField(studentIDTextField_)) {
    return showError(bathcard::kEmptyQueryText, view());
  }
  auto& defaults = NSUserDefaults::standardUserDefaults();
  // Saved before the result screen is made, because that screen is given no number when it is
  // constructed.
  defaults.setObject(kCardTextFieldSaveKey, text);
  defaults.synchronize();
  // Made at the first query and reused afterwards, so that later taps change only the number. The
  // delegate is passed weakly, which keeps the screen and its DAO from owning each other.
  if (!searchBathDao_) {
    searchBathDao_ = std::make_shared<SearchBathDao>();
    searchBathDao_->setDelegate(weakSelf<BathQueryViewController>());
  }
  // Must precede loadData(), which passes no number itself and uses the DAO without checking that
  // it exists.
  searchBathDao_->setSearchbath_card_id(text);
  loadData();
  // Outside a navigation controller the search still runs, but no result screen appears.
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<BathResultViewController>(), true);
  }
}

void BathQueryViewController::loadData() {
  searchBathDao_->getBathCardMSG();
}

void BathQueryViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // Compares addresses so that only this screen's own DAO brings up a prompt. The leading ::
  // selects the free function even if a member has the same name.
  if (&dao == searchBathDao_.get()) ::showLoadedSuccessView(*this, std::string(kSucceededText));
}

void BathQueryViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao == searchBathDao_.get()) ::showLoadedFailedView(*this, std::string(kFailedText));
}
