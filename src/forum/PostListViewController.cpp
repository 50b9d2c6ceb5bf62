/*
 * Shows a paged list of posts and carries out what its rows ask for: open, edit, like, delete or
 * report. The table's refresh and fetch-more callbacks start PostsDAO requests; replies return
 * through didFinishDAO or didFailDAO, which know the sender by its pointer. Rows read their posts
 * from that DAO's array, so an index path holds only until the list changes, and a like's reply or
 * a comment notification finds its post by id. The user's likes are kept apart from the posts, as
 * an id list in the user defaults. kind_ picks the cell class and what the more button does.
 */
#include "forum/PostListViewController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLAppDelegate.h"
#include "base/TLNavigationBar.h"
#include "forum/EmploymentDetailViewController.h"
#include "forum/EmploymentReportViewController.h"
#include "forum/PostDeleteDAO.h"
#include "forum/PostDetailPictures.h"
#include "forum/PostInfoView.h"
#include "forum/PostReportDAO.h"
#include "forum/PostsDAO.h"
#include "forum/PostsModel.h"
#include "forum/ZanDAO.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "ui/BigViewController.h"
#include "ui/TLPromptView.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr const char* kDeleted = "删除成功";
constexpr const char* kDeleteFailed = "删除失败";
constexpr const char* kReported = "举报成功";
constexpr const char* kReportFailed = "举报失败";
constexpr const char* kLiked = "点赞成功";
constexpr const char* kUnliked = "取消赞成功";
constexpr const char* kLikeFailed = "点赞失败";

// Writes the form likedIds() reads: "3" and "7" become "3,7", and no ids give an empty string.
std::string joined(const std::vector<std::string>& ids) {
  std::string text;
  for (const auto& id : ids) text += (text.empty() ? "" : ",") + id;
  return text;
}

// Empty when nobody is logged in or the user has no name; isOwn and loadData both take that as no
// user.
std::string currentUserName() {
  const auto user = UserManager::sharedUserManager()->currentLoginUser();
  return user ? user->userName().value_or("") : std::string();
}

}  // namespace

PostListViewController::PostListViewController(Kind kind) : kind_(kind) {
  if (auto delegate = TLAppDelegate::shared()) delegate->setImageYesOrNo(false);
}

PostListViewController::~PostListViewController() {
  // The observer blocks hold a bare `this`, so they must be gone before the object is.
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::vector<std::string> PostListViewController::likedIds() {
  std::vector<std::string> ids;
  const auto stored = NSUserDefaults::standardUserDefaults().stringForKey(kZanIdSaveKey);
  if (!stored) return ids;
  std::size_t start = 0;
  // For "12,,7" the ends found are 2, 3 and 5: that gives "12", skips the empty piece and gives
  // "7". The min turns find's npos into the text's size, so the last piece is taken too; start
  // then passes the size and the loop ends.
  while (start <= stored->size()) {
    const auto end = std::min(stored->find(',', start), stored->size());
    if (end > start) ids.push_back(stored->substr(start, end - start));
    start = end + 1;
  }
  return ids;
}

void PostListViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  // A cusTitle_ that is set replaces this title in viewWillAppear.
  if (kind_ != Kind::Talk) setTitle(kJobTitle);

  writeButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  const std::string writeTitle = kind_ == Kind::Job ? kJobWriteTitle : kWriteTitle;
  const auto writeFont = UIFont::systemFontOfSize(16);
  // 40 points square, wider when the title needs it ("去发帖" does).
  const CGFloat writeWidth = std::max<CGFloat>(
      40, platform::boundingSizeOfText(writeTitle, *writeFont, CGSizeMake(200, 40)).width + 4);
  writeButton_->setFrame(CGRectMake(0, 0, writeWidth, 40));
  writeButton_->setTitleColor(colorWithHex("#888888"), UIControlState::Normal);
  writeButton_->titleLabel()->setFont(writeFont);
  writeButton_->setTitle(writeTitle, UIControlState::Normal);
  writeButton_->setAccessibilityIdentifier("posts.write");
  writeButton_->addTarget(sharedSelf<PostListViewController>(),
                          &PostListViewController::reportAction, UIControlEvents::TouchUpInside);
  if (const auto& bar = navBar()) bar->setRightView(writeButton_);

  // Not put on the screen here: heightForRowAtIndexPath measures posts on it, so it must exist
  // before the table asks for heights.
  sampleInfoV_ = UIView::make<PostInfoView>();

  const CGRect screen = UIScreen::mainScreen()->bounds();
  tableView_ = TLTableView::create(
      CGRectMake(0, kTopStripHeight, screen.width(), screen.height() - kTopStripHeight));
  tableView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                  UIViewAutoresizing::FlexibleHeight);
  tableView_->setBackgroundColor(UIColor::clearColor());
  tableView_->setOpaque(false);
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  tableView_->setCanRefreshable(true);
  tableView_->setScrollEnabled(true);
  tableView_->setCanShowFooterTip(true);
  // The kinds register different classes under one identifier, so cellForRowAtIndexPath dequeues
  // without asking the kind. It casts the cell to PostsCell, so a class added here must derive
  // from that.
  switch (kind_) {
    case Kind::Talk:
      tableView_->registerClass<PostsCell>(PostsCell::kIdentifier);
      break;
    case Kind::Job:
      tableView_->registerClass<PostOtherCell>(PostsCell::kIdentifier);
      break;
    case Kind::Mine:
      tableView_->registerClass<MypostsCell>(PostsCell::kIdentifier);
      break;
  }
  tableView_->setDataSource(weakSelf<PostListViewController>());
  tableView_->setActionDelegate(weakSelf<PostListViewController>());
  view()->addSubview(tableView_);
  // Comes after the data source and action delegate are set, since the load goes through
  // tableViewRefresh.
  pullDown();

  auto& center = NSNotificationCenter::defaultCenter();
  // Only marks the list as stale. The load waits for viewDidAppear, so a list under another screen
  // asks for nothing until it is seen again.
  center.addObserver(weakSelf<PostListViewController>(), kPostListUpdateNotification,
                     [this](const NSNotification&) { needRefresh_ = true; });
  center.addObserver(weakSelf<PostListViewController>(), kPostListCommentNotification,
                     [this](const NSNotification& note) { commentCountChanged(note.userInfo()); });
}

void PostListViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  if (!cusTitle_.empty()) setTitle(cusTitle_);
  if (!showRightBtn_) {
    // viewDidLoad has already put the write button in, so a list without one takes it out here.
    if (const auto& bar = navBar()) bar->setRightView(nullptr);
  }
}

void PostListViewController::viewDidAppear(bool animated) {
  TLSubViewController::viewDidAppear(animated);
  // An empty list tries again each time it appears, unless a pull is still running; a filled one
  // loads again only when needRefresh_ was set.
  const bool empty = !postsDAO_ || postsDAO_->dataArr().empty();
  // The pull-down of the view's loading may still be under way: a second
  // one would only ask the same page again.
  if ((empty && !pullPending_) || needRefresh_) {
    // Cleared before the pull, so an update announced while the load runs still counts at the next
    // appearance.
    needRefresh_ = false;
    pullDown();
  }
}

void PostListViewController::pullDown() {
  // Stays set until the posts' reply comes, good or bad; it is what keeps viewDidAppear from
  // starting a second pull.
  pullPending_ = true;
  tableView_->pullingDowntoRefresh();
}

void PostListViewController::loadData() {
  if (!postsDAO_) {
    postsDAO_ = std::make_shared<PostsDAO>();
    postsDAO_->setDelegate(weakSelf<PostListViewController>());
  }
  postsDAO_->reloadData();
  const auto name = currentUserName();
  if (!name.empty()) postsDAO_->setPin(name);
  postsDAO_->setType(postType_);
  postsDAO_->setPaySubmit(PostsDAO::locationForType(postType_));
  postsDAO_->fetchData();
}

void PostListViewController::reportAction() {
  openEditor(nullptr);
}

// --- the list ---

std::shared_ptr<PostsModel> PostListViewController::postAt(const NSIndexPath& path) const {
  // The sign is checked before the cast, because a row of -1 would turn into a huge index.
  if (!postsDAO_ || path.row() < 0) return nullptr;
  return postsDAO_->postAt(static_cast<std::size_t>(path.row()));
}

// Searches by id, since rows may have moved between a request and its reply; nullopt when the post
// is not in the list.
std::optional<NSIndexPath> PostListViewController::rowOfPost(std::int64_t postId) const {
  if (!postsDAO_) return std::nullopt;
  const auto& posts = postsDAO_->dataArr();
  for (std::size_t i = 0; i < posts.size(); ++i) {
    const auto post = postsDAO_->postAt(i);
    if (post && post->postId() == postId) return NSIndexPath(0, static_cast<int>(i));
  }
  return std::nullopt;
}

bool PostListViewController::isOwn(const PostsModel& post) const {
  const auto& pin = post.userPin();
  // An empty pin never matches, so with nobody logged in no post counts as the user's own.
  return pin && !pin->empty() && *pin == currentUserName();
}

int PostListViewController::numberOfRowsInSection(UITableView&, int) {
  return postsDAO_ ? static_cast<int>(postsDAO_->dataArr().size()) : 0;
}

std::shared_ptr<UITableViewCell> PostListViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<PostsCell>(
      table.dequeueReusableCellWithIdentifier(PostsCell::kIdentifier, path));
  const auto post = postAt(path);
  // A path with no post gives back the cell as dequeued, with no model or delegate set here.
  if (!cell || !post) return cell;
  cell->setDelegate(weakSelf<PostListViewController>());
  cell->setAccessibilityIdentifier("post.row." + std::to_string(path.row()));
  // Job rows are left out: their more button opens a sheet instead of sending a like.
  if (kind_ != Kind::Job) {
    // Read from the defaults for each row, so a like just saved shows as soon as its row is
    // reloaded.
    const auto liked = likedIds();
    const auto id = std::to_string(post->postId());
    if (kind_ == Kind::Talk) {
      // A negative count is shown as 0.
      const auto likes =
          std::max<long long>(0, platform::text::integerValue(post->supportNum().value_or("")));
      cell->moreBtn()->setTitle("赞 " + std::to_string(likes), UIControlState::Normal);
    }
    // Selected means this user likes the post. The state is also read back on a tap, to choose
    // between like and unlike.
    cell->moreBtn()->setSelected(std::find(liked.begin(), liked.end(), id) != liked.end());
  }
  cell->setModel(post);
  cell->setIndexPath(path);
  return cell;
}

std::optional<CGFloat> PostListViewController::heightForRowAtIndexPath(TLTableView&,
                                                                       const NSIndexPath& path) {
  const auto post = postAt(path);
  if (!post) return 0;
  // A reference into the map, so the assignment below stores the new height.
  auto& cached = heights_[post.get()];
  const auto title = post->title().value_or("");
  const auto content = post->content().value_or("");
  const auto imageTag = post->imageTag().value_or("");
  const auto pictures = post->imageItems().size();
  // A height is reused only while the texts, image tag and picture count it was measured with are
  // unchanged. The id is compared as well, because the key is a bare pointer and a new post can
  // come to lie at the address of a freed one.
  if (cached.height <= 0 || cached.postId != post->postId() || cached.title != title ||
      cached.content != content || cached.imageTag != imageTag || cached.pictures != pictures) {
    // Counts real measurements; a height taken from the cache does not add to it.
    ++heightMeasurements_;
    cached = {post->postId(), title,    content,
              imageTag,       pictures, PostsCell::getPostCellHeightWithModel(post, *sampleInfoV_)};
  }
  return cached.height;
}

void PostListViewController::didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) {
  openDetail(path);
}

bool PostListViewController::tableViewRefresh(TLTableView&) {
  // loadData makes the DAO when there is none, so the next line can use it.
  loadData();
  postsDAO_->setRefresh(PostsDAO::kRefreshReload);
  return true;
}

bool PostListViewController::tableViewFetchMoreData(TLTableView&) {
  // Without a DAO no first page was ever asked for, so there is nothing to continue.
  if (!postsDAO_) return false;
  postsDAO_->setRefresh(PostsDAO::kRefreshMore);
  postsDAO_->fetchMoreData();
  return true;
}

// --- the rows ---

void PostListViewController::openDetail(const NSIndexPath& path) {
  selectedindexPath_ = path;
  const auto post = postAt(path);
  auto navigation = navigationController();
  if (!post || !navigation) return;
  auto detail = std::make_shared<EmploymentDetailViewController>();
  detail->setModel(post);
  detail->setCusTitle(cusTitle_);
  navigation->pushViewController(detail, true);
}

void PostListViewController::openEditor(const std::shared_ptr<PostsModel>& post) {
  auto navigation = navigationController();
  if (!navigation) return;
  auto editor = std::make_shared<EmploymentReportViewController>();
  // The block holds the list weakly: it neither keeps the list alive nor calls into one that is
  // gone. A list whose view was not loaded has no table to pull.
  editor->sendRefreshCallbackFunctionBlock([weak = weakSelf<PostListViewController>()] {
    if (auto self = weak.lock(); self && self->tableView_) self->pullDown();
  });
  if (post) editor->setModel(post);
  // One editor serves both uses: with a post it edits that post, without one it writes a new one.
  editor->setEditPost(post != nullptr);
  editor->setPostType(postType_);
  navigation->pushViewController(editor, true);
}

void PostListViewController::didCommentButtonTappedWithIndexPath(PostsCell&,
                                                                 const NSIndexPath& path) {
  openDetail(path);
}

void PostListViewController::didTapHeadImgWithIndexPath(PostsCell&, const NSIndexPath& path) {
  openDetail(path);
}

void PostListViewController::didTapCoverImgWithIndexPath(PostsCell&, const NSIndexPath& path) {
  openDetail(path);
}

void PostListViewController::didTapCoverImgWithIndexPath(PostsCell&, const NSIndexPath& path,
                                                         std::int64_t index) {
  const auto post = postAt(path);
  if (!post) return;
  auto viewer = BigViewController::init();
  viewer->setModel(post);
  viewer->setIndex(index);
  presentViewController(viewer, true);
}

void PostListViewController::didEditButtonTapedWithIndexPath(PostsCell&, const NSIndexPath& path) {
  selectedindexPath_ = path;
  if (const auto post = postAt(path)) openEditor(post);
}

void PostListViewController::didMoreButtonTapedWithIndexPath(PostsCell& cell,
                                                             const NSIndexPath& path) {
  selectedindexPath_ = path;
  const auto post = postAt(path);
  if (!post) return;
  // In Talk the button likes or unlikes. In Mine it deletes the user's own post and likes or
  // unlikes any other. In Job it opens a sheet offering delete for an own post and report for
  // another's.
  switch (kind_) {
    case Kind::Talk:
      // The button's present state decides: a selected one sends an unlike.
      return toggleLike(*post, cell.moreBtn()->isSelected());
    case Kind::Mine:
      if (isOwn(*post)) return deletePost(*post);
      return toggleLike(*post, cell.moreBtn()->isSelected());
    case Kind::Job: {
      // The sheet's answer names a button, not a post, so the post waits here for
      // clickedButtonAtIndex. Keeping the post and not its row holds the choice to the right one
      // if the list reloads meanwhile.
      sheetPost_ = post;
      auto sheet = UIView::make<UIActionSheet>(
          "", weakSelf<PostListViewController>(), kCancelTitle, "",
          std::vector<std::string>{isOwn(*post) ? PostsCell::kDeleteTitle : kReportTitle});
      sheet->showInView(view());
      return;
    }
  }
}

void PostListViewController::clickedButtonAtIndex(UIActionSheet& sheet, int buttonIndex) {
  // Taken and cleared in one step: a cancel lets the post go too, and a second answer finds
  // nothing to act on.
  const auto post = std::exchange(sheetPost_, nullptr);
  if (!post) return;
  const auto title = sheet.buttonTitleAtIndex(buttonIndex);
  // The title chooses the action, not the index, because the same place in the sheet holds report
  // for one post and delete for another.
  if (title == kReportTitle) return reportPost(*post);
  if (title == PostsCell::kDeleteTitle) return deletePost(*post);
}

void PostListViewController::toggleLike(const PostsModel& post, bool liked) {
  // Made at the first like and kept, since didFinishDAO and didFailDAO know a like's reply by this
  // pointer.
  if (!zanDAO_) {
    zanDAO_ = std::make_shared<ZanDAO>();
    zanDAO_->setDelegate(weakSelf<PostListViewController>());
  }
  zanDAO_->setZanid(post.postId());
  zanDAO_->setZanflag(liked ? ZanDAO::kUnlike : ZanDAO::kLike);
  zanDAO_->getZanDao();
}

void PostListViewController::deletePost(const PostsModel& post) {
  if (!deletaDAO_) {
    deletaDAO_ = std::make_shared<PostDeleteDAO>();
    deletaDAO_->setDelegate(weakSelf<PostListViewController>());
  }
  deletaDAO_->setPostId(post.postId());
  deletaDAO_->deletePost();
}

void PostListViewController::reportPost(const PostsModel& post) {
  if (!reportDAO_) {
    reportDAO_ = std::make_shared<PostReportDAO>();
    reportDAO_->setDelegate(weakSelf<PostListViewController>());
  }
  reportDAO_->setPostId(post.postId());
  // The tag follows the type of the post itself, not the list's postType_.
  reportDAO_->setPaySubmit(PostReportDAO::locationForType(post.type().value_or("")));
  reportDAO_->reportPost();
}

// --- notifications ---

void PostListViewController::commentCountChanged(const nlohmann::json& userInfo) {
  if (!userInfo.is_object()) return;
  const auto* id = platform::json::find(userInfo, "postId");
  const auto* count = platform::json::find(userInfo, "commentNum");
  // Both values are needed; a notification lacking either changes nothing.
  if (!id || !count) return;
  const auto row = rowOfPost(platform::json::integerValue(*id));
  if (!row) return;
  // The post is changed before its row is reloaded, because the reload fills the cell from the
  // post.
  if (const auto post = postAt(*row)) post->setCommentNum(platform::json::integerValue(*count));
  tableView_->reloadRowsAtIndexPaths({*row}, UITableViewRowAnimation::None);
}

// --- the requests ---

void PostListViewController::likeDidFinish() {
  // These belong to the call that was answered. The DAO's own id and flag may already be those of
  // a later tap.
  const auto id = zanDAO_->repliedId();
  const bool like = zanDAO_->repliedFlag() == ZanDAO::kLike;
  auto ids = likedIds();
  const auto text = std::to_string(id);
  if (like) {
    ids.push_back(text);
  } else {
    // Drops every copy of the id, and changes nothing when it is not in the list.
    ids.erase(std::remove(ids.begin(), ids.end(), text), ids.end());
  }
  // Saved before the row is reloaded, because cellForRowAtIndexPath reads the liked state from the
  // defaults.
  NSUserDefaults::standardUserDefaults().setString(kZanIdSaveKey, joined(ids));

  if (kind_ == Kind::Mine) {
    ::showLoadedSuccessView(*this, like ? kLiked : kUnliked);
    // Mine asks for its list again instead of adjusting one row, so the steps below are for the
    // other kinds.
    return loadData();
  }
  const auto row = rowOfPost(id);
  if (!row) return;
  const auto post = postAt(*row);
  const auto likes = platform::text::integerValue(post->supportNum().value_or(""));
  // The count is adjusted here without a new load: 4 becomes 5 after a like and 3 after an unlike.
  post->setSupportNum(std::to_string(likes + (like ? 1 : -1)));
  tableView_->reloadRowsAtIndexPaths({*row}, UITableViewRowAnimation::None);
}

void PostListViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao == postsDAO_.get()) {
    pullPending_ = false;
    // On page 1 the measured heights are dropped and the rows measured afresh; a later page keeps
    // those already known.
    if (postsDAO_->currentPage() == 1) heights_.clear();
    const bool any = !postsDAO_->dataArr().empty();
    tableView_->didFinishLoadData();
    if (any) {
      tableView_->reloadData();
      // Its rows open the detail: its pictures are decoded meanwhile.
      forum::decodeDetailPicturesAhead();
    }
    tableView_->setHasMore(postsDAO_->hasMore());
    tableView_->showPromptView(!any, TLPromptTypeNoData);
  } else if (&dao == zanDAO_.get()) {
    likeDidFinish();
  } else if (&dao == deletaDAO_.get()) {
    ::showLoadedSuccessView(*this, kDeleted);
    // The deleted post's row is not removed by hand; the new load brings the list without it.
    loadData();
  } else if (&dao == reportDAO_.get()) {
    ::showLoadedSuccessView(*this, kReported);
    loadData();
  }
}

// A failed like, delete or report only shows its message: the rows and the saved likes stay as
// they were.
void PostListViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao == postsDAO_.get()) {
    // Cleared on failure too, or viewDidAppear would take the pull as still running and not try an
    // empty list again.
    pullPending_ = false;
    if (postsDAO_->currentPage() == 1) heights_.clear();
    tableView_->didFinishLoadData();
    tableView_->reloadData();
    tableView_->setHasMore(postsDAO_->hasMore());
    tableView_->showPromptView(true, promptTypeForFailure(userInfo));
  } else if (&dao == zanDAO_.get()) {
    ::showLoadedFailedView(*this, kLikeFailed);
  } else if (&dao == deletaDAO_.get()) {
    ::showLoadedFailedView(*this, kDeleteFailed);
  } else if (&dao == reportDAO_.get()) {
    ::showLoadedFailedView(*this, kReportFailed);
  }
}
