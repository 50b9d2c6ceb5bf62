/*
 * Builds the post form, fills it from a given record and submits its contents as a new post or an
 * edit. viewDidLoad makes the views, then listens for title changes, then fills the fields.
 * submitAction checks the form, copies it into a fresh PostsModel and hands that to the request
 * object. The outcome comes back through didFinishDAO or didFailDAO, which only show a prompt; the
 * closing work waits for that prompt's dismissal. The submit button stays off from sending until
 * then, and submitted_ carries a success from the reply to the dismissal.
 */
#include "forum/EmploymentReportViewController.h"

#include <nlohmann/json.hpp>

#include "forum/PostListViewController.h"
#include "forum/PostSubmitDAO.h"
#include "forum/PostsModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/KeyboardAvoidingScrollView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "ui/ImageItemModel.h"
#include "ui/ProgressHUDAdd.h"
#include "ui/TLPhotoAttach.h"
#include "ui/TLPlaceholderTextView.h"
#include "ui/TLTextField.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageTLCategory.h"

namespace {

// `text` cut to `limit` UTF-16 units when longer; whether it was.
bool cutToLimit(std::string& text, std::size_t limit) {
  // cutToCap gives a value only when the text is over the limit, so a text that fits is left
  // untouched and the callers stop there.
  auto cut = platform::text::cutToCap(text, limit);
  if (!cut) return false;
  text = std::move(*cut);
  return true;
}

}  // namespace

EmploymentReportViewController::~EmploymentReportViewController() {
  // The title observer's block captures a bare `this`, so it must be gone before the object is.
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void EmploymentReportViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  // setupUI has to come first: initData writes into the fields and the grid it creates.
  setupUI();
  initNotify();
  initData();
}

void EmploymentReportViewController::setupUI() {
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const CGFloat width = screen.width();
  scrollView_ = UIView::make<KeyboardAvoidingScrollView>(
      CGRectMake(0, kTopStripHeight, width, screen.height()));
  scrollView_->setContentSize(scrollView_->bounds().size);
  scrollView_->setShowsVerticalScrollIndicator(false);
  view()->addSubview(scrollView_);

  titleField_ = TLTextField::initWithFrame(CGRectMake(10, 12, width - 20, 44));
  titleField_->setDelegate(weakSelf<EmploymentReportViewController>());
  titleField_->setPlaceholder(kTitlePlaceholder);
  titleField_->setClearButtonMode(UITextFieldViewMode::Always);
  titleField_->setAccessibilityIdentifier("editor.title");
  scrollView_->addSubview(titleField_);

  // The border is a picture of its own behind the text view, 5 points larger on each side: x 10
  // against 15, y 66 against 71, height 153 against 143. It is added first so that the text is
  // drawn over it.
  auto frame = UIView::make<UIImageView>(CGRectMake(10, 66, width - 20, 153));
  frame->setBackgroundColor(UIColor::clearColor());
  // Stretched at its middle, as the kit's fields are: caps of 10 on the
  // 11-point picture would stretch its far rim across the frame.
  frame->setImage(stretched(TLTextField::kBackgroundImage));
  frame->setUserInteractionEnabled(false);
  scrollView_->addSubview(frame);

  contentField_ = TLPlaceholderTextView::initWithFrame(CGRectMake(15, 71, width - 30, 143));
  contentField_->setBackgroundColor(UIColor::clearColor());
  contentField_->setTextColor(colorWithHex("#252525"));
  contentField_->setFont(UIFont::systemFontOfSize(15));
  contentField_->setPlaceholder(kContentPlaceholder);
  contentField_->setPlaceholderColor(colorWithHex(TLPlaceholderTextView::kPlaceholderColor));
  contentField_->setDelegate(weakSelf<EmploymentReportViewController>());
  contentField_->setAccessibilityIdentifier("editor.content");
  scrollView_->addSubview(contentField_);

  // Three photos and the add button stand in the row, the last ✕ whole.
  imageGrid_ = UIView::make<AddImageView>(CGRectMake(
      12, 234, width - 24, AddImageView::sideFitting(width - 24, TLPhotoAttach::kMaxPhotos + 1)));
  imageGrid_->setBackgroundColor(UIColor::clearColor());
  imageGrid_->setDelegate(weakSelf<EmploymentReportViewController>());
  scrollView_->addSubview(imageGrid_);
  // The grid may have no add button, so the identifier is set only when there is one.
  if (const auto& add = imageGrid_->addImageBtn()) add->setAccessibilityIdentifier("editor.photo");

  submitButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  // Close under the photos, so the whole form from the title to "发布"
  // fits above the keyboard: 35 points lower, the keyboard cut it in half.
  submitButton_->setFrame(
      CGRectMake(29, imageGrid_->frame().maxY() + kSubmitGap, width - 57, kSubmitHeight));
  submitButton_->setTitle(kSubmitTitle, UIControlState::Normal);
  submitButton_->setTitleColor(UIColor::whiteColor(), UIControlState::Normal);
  submitButton_->titleLabel()->setFont(UIFont::systemFontOfSize(18));
  submitButton_->setBackgroundImage(stretched("pay_btn.png"), UIControlState::Normal);
  submitButton_->setBackgroundImage(stretched("pay_btn_tapped.png"), UIControlState::Highlighted);
  submitButton_->setAccessibilityIdentifier("editor.submit");
  submitButton_->addTarget(sharedSelf<EmploymentReportViewController>(),
                           &EmploymentReportViewController::submitAction,
                           UIControlEvents::TouchUpInside);
  scrollView_->addSubview(submitButton_);

  TLPhotoAttach::Options options;
  options.viewName = kUploadViewName;
  // The callback holds the grid weakly: a photo whose upload ends after the grid has gone is
  // dropped, and the attach does not keep the grid alive.
  photoAttach_ =
      TLPhotoAttach::make(weakSelf<EmploymentReportViewController>(), std::move(options),
                          [grid = std::weak_ptr<AddImageView>(imageGrid_)](const std::string& url) {
                            if (auto shown = grid.lock())
                              shown->addImage(ImageItemModel::itemWithUrl(url));
                          });
}

void EmploymentReportViewController::initNotify() {
  // Every field's change arrives; only the title is read.
  NSNotificationCenter::defaultCenter().addObserver(
      weakSelf<EmploymentReportViewController>(), UITextFieldTextDidChangeNotification,
      [this](const NSNotification&) { titleChanged(); });
}

// The heading follows editPost_ but the contents follow model_, so each has to be set before the
// view loads. Without a record the fields stay blank and the grid gets an empty list.
void EmploymentReportViewController::initData() {
  setTitle(editPost_ ? kEditTitle : kNewTitle);
  auto photos = std::make_shared<AddImageView::List>();
  if (model_) {
    titleField_->setText(model_->title().value_or(""));
    contentField_->setText(model_->content().value_or(""));
    // A copy: the list's record keeps its pictures until the edit is saved.
    for (std::size_t i = 0; i < model_->imageItems().size(); ++i) {
      // A picture without a URL is left out, so the grid can hold fewer photos than the record.
      if (const auto url = model_->imageUrlAt(i)) {
        photos->push_back(ImageItemModel::itemWithUrl(*url));
      }
    }
  }
  imageGrid_->setDataArr(photos);
}

void EmploymentReportViewController::hideKeyBoard() {
  titleField_->resignFirstResponder();
  contentField_->resignFirstResponder();
}

// The whole field is read again after each change, so pasted text is cut like typed text. At 30
// units nothing happens; at 31 the cut text is written back and the HUD shown.
void EmploymentReportViewController::titleChanged() {
  auto text = titleField_->text();
  if (!cutToLimit(text, kTitleLimit)) return;
  titleField_->setText(std::move(text));
  showMessag(kOverLimit, nullptr, kOverLimitSeconds);
}

// The content gets the same cut as the title, but is told of changes as the text view's delegate
// and not through the notification centre.
void EmploymentReportViewController::textViewDidChange(UITextView&) {
  auto text = contentField_->text();
  if (!cutToLimit(text, kContentLimit)) return;
  contentField_->setText(std::move(text));
  showMessag(kOverLimit, nullptr, kOverLimitSeconds);
}

std::optional<bool> EmploymentReportViewController::textFieldShouldReturn(UITextField& field) {
  field.resignFirstResponder();
  return true;
}

void EmploymentReportViewController::addBtnTapped() {
  // The attach is told how many photos the grid holds now, with a missing list counting as 0, so
  // photos loaded from the record count too.
  const auto& photos = imageGrid_->dataArr();
  photoAttach_->attachPhoto(photos ? photos->size() : 0);
}

std::string EmploymentReportViewController::boardType() const {
  // "我的发帖" hands over its own type 3, which is no board: an edit stays
  // on the board the post is on.
  if (editPost_ && model_) {
    // With postType_ 3, an edit of a post of type "2" gives "2". A new post, or a record of
    // another type, falls through to postType_.
    const auto own = model_->type().value_or("");
    if (own == "1" || own == "2") return own;
  }
  return std::to_string(postType_);
}

void EmploymentReportViewController::submitAction() {
  // Made at the first submit and kept for later ones, so a tag set on it lasts from one submit to
  // the next.
  if (!submitDAO_) {
    submitDAO_ = std::make_shared<PostSubmitDAO>();
    submitDAO_->setDelegate(weakSelf<EmploymentReportViewController>());
  }
  const auto& title = titleField_->text();
  const auto& content = contentField_->text();
  // Copies the list, so the post is built from the photos as they were at the tap.
  const auto photos = imageGrid_->dataArr() ? *imageGrid_->dataArr() : AddImageView::List();
  if (title.empty() && content.empty() && photos.empty()) {
    ::showLoadedFailedView(*this, std::string(kEmptyPost));
    return;
  }
  // Whitespace at the ends does not count towards the limit: 30 units between two spaces measure
  // 30 and pass. The post itself is given the text as typed.
  if (platform::text::utf16Length(platform::text::trimWhitespace(title)) > kTitleLimit) {
    ::showLoadedFailedView(*this, std::string(kTitleTooLong));
    return;
  }
  if (platform::text::utf16Length(platform::text::trimWhitespace(content)) > kContentLimit) {
    ::showLoadedFailedView(*this, std::string(kContentTooLong));
    return;
  }
  // The record in model_ is only read, for its id and type, so a failed submit leaves it as it
  // was.
  auto post = PostsModel::model();
  post->setTitle(title);
  post->setContent(content);
  post->setType(boardType());
  // A post without a record goes out with id 0.
  post->setPostId(model_ ? model_->postId() : 0);
  PostsModel::ImageItems items;
  for (const auto& photo : photos) items.push_back(photo);
  post->setImageTag(items.empty() ? "0" : "1");
  post->setImageItems(items);

  // Turned off only after the checks have passed, so a second tap cannot send the post twice. Both
  // dismiss methods turn it on again; a new way out after this point must do so too.
  submitButton_->setUserInteractionEnabled(false);
  // An edit returns here and so never touches the location tag, which is set for new posts alone.
  if (editPost_) {
    submitDAO_->postEditSubmit(*post);
    return;
  }
  // A type of neither board sets no tag: the request keeps the one it has.
  if (const auto tag = PostSubmitDAO::locationForType(*post->type())) {
    submitDAO_->setPaySubmit(*tag);
  }
  submitDAO_->postAddSubmit(*post);
}

void EmploymentReportViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // Replies are matched by object identity; before the first submit submitDAO_ is null and matches
  // nothing.
  if (&dao != submitDAO_.get()) return;
  // Set before the prompt is shown, because dismissLoadedSuccessView does nothing without it.
  submitted_ = true;
  ::showLoadedSuccessView(*this, std::string(kPosted));
}

void EmploymentReportViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // The form keeps its contents, and the button comes back once the failure prompt is dismissed,
  // so the user can try again.
  if (&dao != submitDAO_.get()) return;
  ::showLoadedFailedView(*this, std::string(kPostFailed));
}

void EmploymentReportViewController::dismissLoadedSuccessView() {
  // Clearing the flag at once makes the closing steps run a single time per successful submit,
  // even if the dismissal is reported again.
  if (!submitted_) return;
  submitted_ = false;
  NSNotificationCenter::defaultCenter().postNotificationName(kPostListUpdateNotification);
  submitButton_->setUserInteractionEnabled(true);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
  // The block is moved out of the member before it is called, so it cannot run twice, and a block
  // set during the call is not lost.
  if (auto block = std::exchange(refreshBlock_, nullptr)) block();
}

void EmploymentReportViewController::dismissLoadedFailedView() {
  // Also reached after the prompts of submitAction's own checks, where the button was never off
  // and this changes nothing.
  submitButton_->setUserInteractionEnabled(true);
}
