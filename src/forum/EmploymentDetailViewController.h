// EmploymentDetailViewController: one post with its comments: the list's
// own record as the head (never refreshed from the reply), a "评论" section
// with one CommentCell per comment of the detail reply, and the comment pad
// at the bottom. The keyboard lifts the whole screen by its height; a sent
// comment clears the pad, shows "评论成功" and reloads the comments.
//
// Every finished load posts the post's comment count to the lists
// ("kPostList_Comment_Notification_Update", user info {"postId", "commentNum"}),
// counting the comment rows the reply holds; a sent comment posts the
// record's count plus one at once. Comments are sent trimmed of spaces and
// tabs (not of line breaks); a text of those alone sends nothing.
//
// Comment rows are measured as they are shown, never all up front: a row
// not shown yet answers an estimated height, guessed for every row where
// the reply was read and handed to the list as one vector with each
// reload (rows guessed on main only for a reply read without them, or at
// another width than the screen's now); the first time a row is shown
// its text is laid out, kept with its height for the rows' life (until the
// next reply), and a height that differs from the estimate given is put
// right in the list after that layout pass. Scrolling to the end measures
// the last screenful first, so the end lands exactly. A reply's rows are
// shown once a worker has drawn the characters of the rows about to show
// (their comments and names): the pass that shows them finds the glyphs
// ready instead of rasterising them as it lays out and draws. Those rows
// are measured before the list reloads, so it takes their heights at once
// and no further pass puts them right.
//
// Ownership: shared, pushed by a list; it holds the list's record, its two
// request objects (their delegate, held weakly), its list, head and pad.
// Keyboard observations last from loading until the screen goes. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/TLSubViewController.h"
#include "forum/CommentCell.h"
#include "forum/CommentInputPad.h"
#include "forum/PostInfoView.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "ui/TLTableView.h"

class CommentSubmitDAO;
class NSNotification;
class PostDetailDAO;
class PostInfoModel;
class PostsModel;

class EmploymentDetailViewController : public TLSubViewController,
                                       public DAODelegate,
                                       public UITableViewDataSource,
                                       public TLTableViewDelegate,
                                       public TLInputPadDelegate,
                                       public PostInfoViewDelegate,
                                       public UIGestureRecognizerDelegate {
 public:
  static constexpr const char* kSectionTitle = "评论";
  static constexpr const char* kSectionColor = "#eaeaea";
  static constexpr const char* kSectionTextColor = "#686868";
  static constexpr CGFloat kSectionHeight = 25;
  static constexpr const char* kSent = "评论成功";
  static constexpr const char* kSendFailed = "评论失败";
  static constexpr const char* kPlaceholderAfterSend = "亲，请点评一下";
  static constexpr double kPadSlideDuration = 0.25;

  ~EmploymentDetailViewController() override;

  const std::shared_ptr<PostsModel>& model() const { return model_; }
  void setModel(std::shared_ptr<PostsModel> model) { model_ = std::move(model); }
  const std::string& cusTitle() const { return cusTitle_; }
  void setCusTitle(std::string title) { cusTitle_ = std::move(title); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void loadData();
  void hideKeyBoard();
  void scrollToTheEnd();

  const std::shared_ptr<TLTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<PostInfoView>& infoView() const { return infoView_; }
  const std::shared_ptr<CommentInputPad>& inputPad() const { return inputPad_; }

  // --- the list ---
  int numberOfSectionsInTableView(UITableView&) override { return 1; }
  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath& path) override;
  std::optional<std::vector<CGFloat>> heightsForRowsInSection(TLTableView&, int section) override;
  std::optional<CGFloat> heightForHeaderInSection(TLTableView&, int) override;
  std::shared_ptr<UIView> viewForHeaderInSection(TLTableView&, int) override;
  void didSelectRowAtIndexPath(TLTableView&, const NSIndexPath&) override;
  bool tableViewRefresh(TLTableView&) override;

  // --- the requests, the pad and the head ---
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void inputPadModeChange(std::int64_t mode) override;
  void sendButtonClicked(const std::string& text) override;
  void textViewHeightChanged(float change) override;
  void postInfoviewDidTapCoverImgInIndex(std::int64_t index) override;
  bool shouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer&,
                                                          UIGestureRecognizer&) override {
    return true;
  }

 private:
  void setupUI();
  void initNotify();
  void keyboardWillShow(const NSNotification& note);
  void keyboardWillHide(const NSNotification& note);
  void postCommentCount(std::int64_t count);
  // The bottom of the pad's area: the screen's bottom, or the keyboard's top.
  CGFloat padBottom() const;
  // Moves the pad onto the keyboard (0: down) and ends the list above it,
  // so the title strip stays where it is.
  void followKeyboard(CGFloat keyboardHeight);
  // The rows of the detail's comments now, kept for the reply shown.
  void keepRowsOfCurrentReply();
  // Row `row`'s text and height, measured now when they were not.
  CommentCell::Measured& measuredRow(std::size_t row);
  // After a layout pass, the rows whose height turned out other than the
  // estimate given get their measured height.
  void correctEstimatedRows();
  // The rows the list is about to show, by the rows' heights now, from the
  // list's offset.
  std::vector<std::size_t> rowsAboutToShow();
  // The detail reply shown, once its rows' characters were prepared
  // (`preparation`: a later reply's preparation supersedes it).
  void showPreparedComments(std::uint64_t preparation);

  // The comment rows: the reply they belong to (held weakly, so a later
  // reply is never taken for it, wherever it lies), the measured text of
  // each row shown so far (by row) and the height last given to the list,
  // each row's estimate until it is measured. The reply is the detail's
  // own, read through it while the detail holds it.
  std::weak_ptr<const PostInfoModel> rowsReply_;
  std::unordered_map<std::size_t, CommentCell::Measured> measuredRows_;
  std::vector<CGFloat> heightsGiven_;
  std::vector<NSIndexPath> rowsToCorrect_;
  // The text width of the row estimate the detail request was last given.
  CGFloat estimateWidth_ = 0;
  // The last detail reply whose rows' characters are being prepared.
  std::uint64_t commentsPreparing_ = 0;

  std::shared_ptr<PostsModel> model_;
  std::string cusTitle_;
  std::shared_ptr<PostDetailDAO> detailDAO_;
  std::shared_ptr<CommentSubmitDAO> commentDAO_;
  std::shared_ptr<TLTableView> tableView_;
  std::shared_ptr<PostInfoView> infoView_;
  std::shared_ptr<CommentInputPad> inputPad_;
  CGFloat keyboardHeight_ = 0;
};
