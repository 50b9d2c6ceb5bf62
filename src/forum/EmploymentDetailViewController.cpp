/*
 * Shows one post with its comments and sends new ones. A reply is not shown straight from
 * didFinishDAO: the texts of the rows about to appear are prepared first, then
 * showPreparedComments measures those rows and reloads the list. Row heights start as estimates
 * and give way to measured ones; keepRowsOfCurrentReply ties both to the reply they were made for
 * and must run before they are read. Keyboard and pad changes move the pad and resize the list by
 * differences, so the two stay edge to edge.
 */
#include "forum/EmploymentDetailViewController.h"

#include <nlohmann/json.hpp>

#include "forum/CommentCell.h"
#include "forum/CommentInfoModel.h"
#include "forum/CommentInputTextView.h"
#include "forum/CommentManager.h"
#include "forum/CommentSubmitDAO.h"
#include "forum/PostDetailDAO.h"
#include "forum/PostInfoModel.h"
#include "forum/PostListViewController.h"
#include "forum/PostsModel.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextPreparation.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIViewAnimation.h"
#include "ui/BigViewController.h"
#include "ui/TLPromptView.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"

namespace {

// Falls back to the platform's duration when the user info is no object, lacks the key or holds
// something other than a number.
double durationOf(const NSNotification& note) {
  const auto* value =
      note.userInfo().is_object()
          ? platform::json::find(note.userInfo(), UIKeyboardAnimationDurationUserInfoKey)
          : nullptr;
  return value && value->is_number() ? value->get<double>()
                                     : platform::Keyboard::kAnimationDuration;
}

}  // namespace

EmploymentDetailViewController::~EmploymentDetailViewController() {
  // The keyboard callbacks capture a bare `this`, so they must not outlive the screen.
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

// The y of the pad's bottom edge: on a 568-point screen it is 568 with the keyboard down and 352
// above a 216-point keyboard.
CGFloat EmploymentDetailViewController::padBottom() const {
  return UIScreen::mainScreen()->bounds().height() - keyboardHeight_;
}

void EmploymentDetailViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  // The rest of the class dereferences model_ without a check, so it has to exist before setupUI
  // and loadData. The views in turn come before the requests and the keyboard notifications, whose
  // handlers use the list and the pad.
  if (!model_) model_ = PostsModel::model();
  setupUI();
  loadData();
  initNotify();
}

void EmploymentDetailViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  if (!cusTitle_.empty()) setTitle(cusTitle_);
}

void EmploymentDetailViewController::setupUI() {
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const CGFloat top = kTopStripHeight;
  tableView_ = TLTableView::create(
      CGRectMake(0, top, screen.width(), screen.height() - top - CommentInputPad::kHeight));
  // The screen's view reaches below the screen, under the hidden tab bar:
  // the list and the pad keep to the screen, so the pad stays in sight.
  tableView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth);
  tableView_->setBackgroundColor(UIColor::clearColor());
  tableView_->setOpaque(false);
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  tableView_->setCanRefreshable(true);
  tableView_->setScrollEnabled(true);
  tableView_->registerClass<CommentCell>(CommentCell::kIdentifier);
  tableView_->setDataSource(weakSelf<EmploymentDetailViewController>());
  tableView_->setActionDelegate(weakSelf<EmploymentDetailViewController>());
  view()->addSubview(tableView_);
  // Rows and the head's pictures keep their own taps.
  auto tap = std::make_shared<UITapGestureRecognizer>(
      weakSelf<EmploymentDetailViewController>(), [this](UIGestureRecognizer&) { hideKeyBoard(); });
  tap->setCancelsTouchesInView(false);
  tap->setDelegate(weakSelf<EmploymentDetailViewController>());
  tableView_->addGestureRecognizer(tap);

  infoView_ = UIView::make<PostInfoView>();
  infoView_->setDelegate(weakSelf<EmploymentDetailViewController>());
  infoView_->setShowMoreBtn(false);
  // The head needs its final height before it becomes the table's header: rowsAboutToShow adds
  // this frame's height to find where the first row starts.
  const CGFloat headHeight = PostInfoView::getInfoViewHeightWithModel(model_, *infoView_);
  infoView_->setFrame(CGRectMake(0, 0, screen.width(), headHeight));
  infoView_->setModel(model_);
  tableView_->setTableHeaderView(infoView_);

  inputPad_ = UIView::make<CommentInputPad>(CGRectMake(0, padBottom() - CommentInputPad::kHeight,
                                                       screen.width(), CommentInputPad::kHeight));
  inputPad_->setDelegate(weakSelf<EmploymentDetailViewController>());
  view()->addSubview(inputPad_);
}

void EmploymentDetailViewController::initNotify() {
  auto& center = NSNotificationCenter::defaultCenter();
  center.addObserver(weakSelf<EmploymentDetailViewController>(), UIKeyboardWillShowNotification,
                     [this](const NSNotification& note) { keyboardWillShow(note); });
  center.addObserver(weakSelf<EmploymentDetailViewController>(), UIKeyboardWillHideNotification,
                     [this](const NSNotification& note) { keyboardWillHide(note); });
}

void EmploymentDetailViewController::loadData() {
  // Created once and reused for each refresh; didFinishDAO and didFailDAO tell the requests apart
  // by the object's address.
  if (!detailDAO_) {
    detailDAO_ = std::make_shared<PostDetailDAO>();
    detailDAO_->setDelegate(weakSelf<EmploymentDetailViewController>());
  }
  detailDAO_->setPostId(model_->postId());
  detailDAO_->setPaySubmit(PostDetailDAO::locationForType(model_->type().value_or("")));
  // Remembered so that keepRowsOfCurrentReply can tell whether the estimates that come with the
  // reply were made for the width in use by then.
  estimateWidth_ = CommentCell::textWidth();
  // The estimate's line heights are measured where the reply is read (a
  // worker for a long one) the first time, not in the tap's pass.
  detailDAO_->setRowEstimate([width = estimateWidth_](const CommentInfoModel& comment) {
    return CommentCell::estimateAt(width)(comment);
  });
  detailDAO_->getPostInfo();
}

void EmploymentDetailViewController::hideKeyBoard() {
  inputPad_->hideKeyBoard();
}

void EmploymentDetailViewController::scrollToTheEnd() {
  const int rows = tableView_->numberOfRowsInSection(0);
  if (rows < 1) return;
  // The last screenful measured first, so the end is where it will stay.
  keepRowsOfCurrentReply();
  std::vector<NSIndexPath> guessed;
  CGFloat covered = 0;
  // Walks up from the last row until the measured rows fill the list: at 300 points with rows of
  // 80, four rows (320) are measured. Only those that had no measurement before are noted, since
  // the table may still hold an estimate for them.
  for (int row = rows - 1; row >= 0 && covered < tableView_->bounds().height(); --row) {
    const auto at = static_cast<std::size_t>(row);
    // The table's row count can differ from the current reply's until the next reload; a row
    // without a height here must not be measured.
    if (at >= heightsGiven_.size()) break;
    if (!measuredRows_.contains(at)) guessed.emplace_back(0, row);
    covered += CommentCell::rowHeight(measuredRow(at));
  }
  // The reload makes the table ask for these heights again, so the scroll below aims at measured
  // positions.
  if (!guessed.empty()) {
    tableView_->reloadRowsAtIndexPaths(guessed, UITableViewRowAnimation::None);
  }
  tableView_->scrollToRowAtIndexPath(NSIndexPath(0, rows - 1), UITableViewScrollPosition::Bottom,
                                     false);
}

// --- the list ---

int EmploymentDetailViewController::numberOfRowsInSection(UITableView&, int) {
  const auto info = detailDAO_ ? detailDAO_->info() : nullptr;
  return info ? static_cast<int>(info->commentItems().size()) : 0;
}

// Drops heights, measurements and pending corrections when the reply has changed, and fills
// heightsGiven_ with one estimate per row. With the reply unchanged it returns at once, so it is
// cheap enough to call before each use.
void EmploymentDetailViewController::keepRowsOfCurrentReply() {
  const auto info = detailDAO_ ? detailDAO_->info() : nullptr;
  const std::size_t rows = info ? info->commentItems().size() : 0;
  const std::weak_ptr<const PostInfoModel> reply = info;
  // Compares ownership, not addresses. The stored weak reference still identifies the old reply
  // after it is freed, so a new one allocated at the same address is not taken for it. Two empty
  // references count as the same.
  const bool sameReply = !rowsReply_.owner_before(reply) && !reply.owner_before(rowsReply_);
  if (sameReply && heightsGiven_.size() == rows) return;
  rowsReply_ = reply;
  measuredRows_.clear();
  rowsToCorrect_.clear();
  // Read once for the reply's rows: the screen is behind a lock.
  const CGFloat width = CommentCell::textWidth();
  // The estimates made along with the reply are used only if there is exactly one per row and they
  // were made at today's width; otherwise they are computed here.
  if (info && detailDAO_->estimatedRowHeights().size() == rows && estimateWidth_ == width) {
    heightsGiven_ = detailDAO_->estimatedRowHeights();
    return;
  }
  const auto estimate = CommentCell::estimateAt(width);
  heightsGiven_.resize(rows);
  for (std::size_t row = 0; row < rows; ++row) {
    heightsGiven_[row] = estimate(*info->commentItems()[row]);
  }
}

// Measures a row the first time it is asked for and returns the kept result afterwards. The row
// must exist in the current reply, so callers run keepRowsOfCurrentReply and check the range
// first. A later reply clears the entries, so the returned reference must not be kept.
CommentCell::Measured& EmploymentDetailViewController::measuredRow(std::size_t row) {
  auto found = measuredRows_.find(row);
  if (found == measuredRows_.end()) {
    found =
        measuredRows_.emplace(row, CommentCell::measure(*detailDAO_->info()->commentItems()[row]))
            .first;
  }
  return found->second;
}

std::shared_ptr<UITableViewCell> EmploymentDetailViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<CommentCell>(
      table.dequeueReusableCellWithIdentifier(CommentCell::kIdentifier));
  if (!cell) return cell;
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  keepRowsOfCurrentReply();
  const auto row = static_cast<std::size_t>(path.row());
  // The sign is tested on the original value, as a negative row turns into a huge number when
  // cast. A row outside the current reply gets a cell without a comment.
  if (path.row() < 0 || row >= heightsGiven_.size()) {
    cell->setCommentModel(nullptr);
  } else {
    auto& measured = measuredRow(row);
    cell->setCommentModel(detailDAO_->info()->commentItems()[row], measured);
    // The row draws by the layout now; the list keeps text and height.
    measured.layout.reset();
    const CGFloat height = CommentCell::rowHeight(measured);
    // If the table was given 60 points and the row measures 74, the row is queued for a reload.
    // heightsGiven_ is left alone here; heightForRowAtIndexPath updates it when the table asks
    // again, after which the two agree and the row is not queued a second time.
    if (heightsGiven_[row] != 0 && heightsGiven_[row] != height) {
      // Only the first queued row posts the correction, and later ones join it. It is posted, not
      // run here, because the table is in the middle of asking for this cell.
      if (rowsToCorrect_.empty()) {
        platform::RunLoop::main().post(
            platform::weakBind(this, &EmploymentDetailViewController::correctEstimatedRows));
      }
      rowsToCorrect_.push_back(path);
    }
  }
  cell->setAccessibilityIdentifier("comment.row." + std::to_string(path.row()));
  return cell;
}

void EmploymentDetailViewController::correctEstimatedRows() {
  // A reply that came meanwhile dropped them with its rows.
  auto rows = std::exchange(rowsToCorrect_, {});
  // The list was emptied before the reload, so rows queued while it runs find it empty and post a
  // pass of their own.
  if (rows.empty()) return;
  tableView_->reloadRowsAtIndexPaths(rows, UITableViewRowAnimation::None);
}

std::optional<CGFloat> EmploymentDetailViewController::heightForRowAtIndexPath(
    TLTableView&, const NSIndexPath& path) {
  keepRowsOfCurrentReply();
  const auto row = static_cast<std::size_t>(path.row());
  if (path.row() < 0 || row >= heightsGiven_.size()) return 0;
  // A measured height replaces the estimate and is stored as the one given to the table, which is
  // what cellForRowAtIndexPath compares against.
  if (const auto found = measuredRows_.find(row); found != measuredRows_.end()) {
    heightsGiven_[row] = CommentCell::rowHeight(found->second);
  }
  return heightsGiven_[row];
}

std::optional<std::vector<CGFloat>> EmploymentDetailViewController::heightsForRowsInSection(
    TLTableView&, int) {
  keepRowsOfCurrentReply();
  // The whole-section form of heightForRowAtIndexPath: measured rows overwrite their estimates
  // before the list is handed over, so both ways of asking give the same heights.
  for (const auto& [row, measured] : measuredRows_) {
    heightsGiven_[row] = CommentCell::rowHeight(measured);
  }
  return heightsGiven_;
}

std::optional<CGFloat> EmploymentDetailViewController::heightForHeaderInSection(TLTableView&, int) {
  // rowsAboutToShow adds the same constant between the head and the first row, so the two must
  // stay equal.
  return kSectionHeight;
}

std::shared_ptr<UIView> EmploymentDetailViewController::viewForHeaderInSection(TLTableView&, int) {
  auto header = UIView::make<UIView>(
      CGRectMake(0, 0, UIScreen::mainScreen()->bounds().width(), kSectionHeight));
  header->setBackgroundColor(colorWithHex(kSectionColor));
  auto label = UIView::make<UILabel>(CGRectMake(10, 5, 50, 15));
  label->setFont(UIFont::systemFontOfSize(15));
  label->setTextColor(colorWithHex(kSectionTextColor));
  label->setBackgroundColor(UIColor::clearColor());
  label->setText(kSectionTitle);
  header->addSubview(label);
  return header;
}

void EmploymentDetailViewController::didSelectRowAtIndexPath(TLTableView&, const NSIndexPath&) {
  hideKeyBoard();
}

bool EmploymentDetailViewController::tableViewRefresh(TLTableView&) {
  // The refresh indicator is ended later by didFinishLoadData, in showPreparedComments on success
  // or in didFailDAO.
  loadData();
  return true;
}

// --- the requests ---

void EmploymentDetailViewController::postCommentCount(std::int64_t count) {
  NSNotificationCenter::defaultCenter().postNotificationName(
      kPostListCommentNotification, nullptr,
      nlohmann::json{{"postId", model_->postId()}, {"commentNum", count}});
}

// Works out from the heights which rows of the new reply will be on screen, before the table has
// reloaded. Empty while there is no reply.
std::vector<std::size_t> EmploymentDetailViewController::rowsAboutToShow() {
  std::vector<std::size_t> rows;
  if (!detailDAO_ || !detailDAO_->info()) return rows;
  keepRowsOfCurrentReply();
  const auto& header = tableView_->tableHeaderView();
  const CGFloat top = tableView_->contentOffset().y;
  const CGFloat bottom = top + tableView_->bounds().height();
  CGFloat y = (header ? header->frame().height() : 0) + kSectionHeight;
  // Positions are in the list's content. If the first row starts at 230, is 80 high and the list
  // shows 0 to 300, row 0 is taken and the loop stops at 310. Rows that end at or above the
  // visible top are passed over but still add their height.
  for (std::size_t row = 0; row < heightsGiven_.size() && y < bottom; ++row) {
    const CGFloat height = heightsGiven_[row];
    if (y + height > top) rows.push_back(row);
    y += height;
  }
  return rows;
}

void EmploymentDetailViewController::showPreparedComments(std::uint64_t preparation) {
  // Each detail reply and each failure raises the counter, so only the latest preparation is
  // shown; an older one that finishes late is dropped here.
  if (preparation != commentsPreparing_) return;
  // Measured now, they are not shown at their estimates and then moved.
  for (const std::size_t row : rowsAboutToShow()) measuredRow(row);
  // The pull-down ends with the rows' showing, in the same frame.
  tableView_->didFinishLoadData();
  tableView_->reloadData();
  if (const auto info = detailDAO_ ? detailDAO_->info() : nullptr) {
    const auto rows = info->commentItems().size();
    tableView_->showPromptView(rows == 0, TLPromptTypeNoData);
    postCommentCount(static_cast<std::int64_t>(rows));
  }
}

void EmploymentDetailViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao == detailDAO_.get()) {
    // The rows draw their comments (styled, as the rows measure them) and
    // names (in the comment font) at the text's width, by characters.
    platform::TextLayout::Options options;
    options.width = CommentCell::textWidth();
    options.lineBreakMode = NSLineBreakMode::ByCharWrapping;
    std::vector<std::shared_ptr<const NSAttributedString>> comments;
    std::vector<std::string> names;
    // Only the rows about to show are prepared, which keeps the wait short on a long list.
    if (const auto info = detailDAO_->info()) {
      for (const std::size_t row : rowsAboutToShow()) {
        const auto& comment = *info->commentItems()[row];
        comments.push_back(
            CommentManager::transferToAttributeString(comment.content().value_or("")));
        names.push_back(comment.authorNickName().value_or(""));
      }
    }
    // The counter is raised as the callback is bound, so the callback carries the number of its
    // own preparation.
    platform::prepareTextsForDrawing(
        std::move(names), *UIFont::systemFontOfSize(CommentManager::kFontSize), std::move(comments),
        options, UIScreen::mainScreen()->scale(),
        platform::weakBind(weakSelf<EmploymentDetailViewController>(),
                           &EmploymentDetailViewController::showPreparedComments,
                           ++commentsPreparing_));
  } else if (&dao == commentDAO_.get()) {
    tableView_->didFinishLoadData();
    tableView_->reloadData();
    // Runs after the reload, because it relies on the table's current row count.
    scrollToTheEnd();
    const auto& field = inputPad_->inputTextView();
    // Clearing the text in code is followed by a direct call of textViewDidChange, so that a pad
    // grown to several lines shrinks back to one. The new placeholder needs setNeedsDisplay, as it
    // is only taken up at a drawing.
    field->setText("");
    field->setPlaceholder(kPlaceholderAfterSend);
    field->setNeedsDisplay();
    inputPad_->textViewDidChange(*field);
    ::showLoadedSuccessView(*this, kSent);
    if (const auto info = detailDAO_ ? detailDAO_->info() : nullptr) {
      // The reply held here was loaded before the comment was sent, so the new one is added by
      // hand: 5 loaded comments are announced as 6. The next reply to be shown announces its own
      // count.
      postCommentCount(static_cast<std::int64_t>(info->commentItems().size()) + 1);
    }
    tableView_->pullingDowntoRefresh();
  }
}

void EmploymentDetailViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao == detailDAO_.get()) {
    ++commentsPreparing_;  // a reply still being prepared is not shown over the failure
    tableView_->didFinishLoadData();
    tableView_->reloadData();
    tableView_->showPromptView(true, promptTypeForFailure(userInfo));
  } else if (&dao == commentDAO_.get()) {
    // The field is not cleared on a failure, so the user can send the same text again.
    tableView_->reloadData();
    ::showLoadedFailedView(*this, kSendFailed);
  }
}

// --- the pad ---

void EmploymentDetailViewController::inputPadModeChange(std::int64_t mode) {
  // This completes the pad's own round trip: its modeChanged reports 0 and the keyboard is opened
  // from here. Other modes are ignored.
  if (mode == 0) inputPad_->showKeyBoard();
}

void EmploymentDetailViewController::sendButtonClicked(const std::string& text) {
  // Empty text and text of white space only are dropped without a message, and the field keeps
  // what it holds.
  if (text.empty()) return;
  auto content = platform::text::trimWhitespace(text);
  if (content.empty()) return;
  // Sets the pad's bottom edge on padBottom() and keeps its height: a 65-point pad over a bottom
  // of 568 gets its top at 503. BeginFromCurrentState starts from where the pad is on screen, so
  // it does not jump if a keyboard animation is still running.
  UIViewAnimation::animateWithDuration(
      kPadSlideDuration, 0, UIViewAnimationOptions::BeginFromCurrentState,
      [pad = inputPad_, bottom = padBottom()] {
        const CGRect f = pad->frame();
        pad->setFrame(CGRectMake(f.minX(), bottom - f.height(), f.width(), f.height()));
      });
  if (!commentDAO_) {
    commentDAO_ = std::make_shared<CommentSubmitDAO>();
    commentDAO_->setDelegate(weakSelf<EmploymentDetailViewController>());
  }
  commentDAO_->setPostId(model_->postId());
  commentDAO_->setContent(std::move(content));
  commentDAO_->setPaySubmit(CommentSubmitDAO::locationForType(model_->type().value_or("")));
  commentDAO_->commentSubmit();
}

void EmploymentDetailViewController::textViewHeightChanged(float change) {
  // The list gives up what the pad gains: when the pad grows by 19, the list becomes 19 shorter
  // and still ends at the pad's top. A negative change gives the space back.
  if (change != 0) {
    const CGRect f = tableView_->frame();
    tableView_->setFrame(CGRectMake(f.minX(), f.minY(), f.width(), f.height() - change));
  }
  // Done for a change of 0 as well. The last visible row is brought to the list's bottom edge;
  // with fewer than two rows visible the position is left as it is.
  const auto visible = tableView_->indexPathsForVisibleRows();
  if (visible.size() >= 2) {
    tableView_->scrollToRowAtIndexPath(visible.back(), UITableViewScrollPosition::Bottom, false);
  }
}

// --- the keyboard and the head ---

void EmploymentDetailViewController::keyboardWillShow(const NSNotification& note) {
  const CGFloat height =
      platform::Keyboard::frameFromUserInfo(note.userInfo(), UIKeyboardFrameEndUserInfoKey)
          .height();
  UIViewAnimation::animateWithDuration(durationOf(note), [this, height] {
    // The list must have its new height before it scrolls, or the last row would be aligned to an
    // edge behind the keyboard. Both steps run inside the animation, so they move with the
    // keyboard.
    followKeyboard(height);
    scrollToTheEnd();
  });
}

void EmploymentDetailViewController::keyboardWillHide(const NSNotification& note) {
  UIViewAnimation::animateWithDuration(durationOf(note), [this] { followKeyboard(0); });
}

void EmploymentDetailViewController::followKeyboard(CGFloat keyboardHeight) {
  // Works with the change since the last call. From 0 to 216 the pad rises by 216 and the list
  // loses 216; a switch to a 252-point keyboard then adds only 36. A repeated notification gives 0
  // and moves nothing, and hiding passes 0, which undoes the whole rise.
  const CGFloat rise = keyboardHeight - keyboardHeight_;
  if (rise == 0) return;
  keyboardHeight_ = keyboardHeight;
  const CGRect pad = inputPad_->frame();
  // Only shifted, so a pad that has grown with its text keeps its height.
  inputPad_->setFrame(pad.offsetBy(0, -rise));
  const CGRect list = tableView_->frame();
  tableView_->setFrame(CGRectMake(list.minX(), list.minY(), list.width(), list.height() - rise));
}

void EmploymentDetailViewController::postInfoviewDidTapCoverImgInIndex(std::int64_t index) {
  auto viewer = BigViewController::init();
  viewer->setModel(model_);
  viewer->setIndex(index);
  presentViewController(viewer, true);
}
