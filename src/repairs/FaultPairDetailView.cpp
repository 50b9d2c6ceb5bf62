/*
 * Draws the facts of one repair or lost card as stacked rows, with a photo strip and a caption
 * below them. setUp makes the rows empty; setModel later writes their texts and, if the record has
 * picture addresses, calls buildPhotos, which places its views from the last row's bottom edge.
 * The pictures report back through the PostImageView delegate calls, and a tap travels on to this
 * view's own delegate as a position in the address list.
 */
#include "repairs/FaultPairDetailView.h"

#include <string>
#include <string_view>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "repairs/FaultPairModel.h"
#include "ui/DetailItemView.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageViewTLWebCache.h"

namespace {

// "prefix%@" with the value; an absent value shows nothing.
std::string formatted(std::string_view prefix, const std::optional<std::string>& value) {
  return std::string(prefix) + value.value_or("");
}

std::shared_ptr<UIView> hairline(CGFloat y, CGFloat width) {
  auto line = UIView::make<UIView>(CGRectMake(0, y, width, 0.5));
  line->setBackgroundColor(colorWithHex("#e5e5e5"));
  return line;
}

}  // namespace

FaultPairDetailView::FaultPairDetailView(Key key, const CGRect& frame, CGFloat height)
    : UIView(key, frame), height_(height) {}

void FaultPairDetailView::setUp() {
  UIView::setUp();
  setBackgroundColor(UIColor::colorWithRed(244 / 255.0, 243 / 255.0, 243 / 255.0, 1));
  CGFloat top = 0;
  for (int i = 0; i < 4; ++i) {
    // Three rows of 48, then the caller's height: with 49 the tops are 0, 48, 96 and 144, and the
    // last row ends at 193.
    const CGFloat h = i < 3 ? kRowHeight : height_;
    auto row = UIView::make<DetailItemView>(CGRectMake(0, top, bounds().width(), h));
    // The rows display facts, so their text fields must not take touches or start editing.
    row->contentField()->setUserInteractionEnabled(false);
    addSubview(row);
    rows_.push_back(row);
    top += h;
  }
}

void FaultPairDetailView::setModel(const std::shared_ptr<FaultPairModel>& model) {
  // A null record keeps the earlier model_ and texts.
  if (!model) return;
  model_ = model;
  std::vector<std::string> texts;
  if (detailTypeBool_) {
    texts = {formatted("姓名: ", model->loss_name()), formatted("学号: ", model->studentId()),
             formatted("联系电话: ", model->phone()), formatted("学校: ", model->schoolName())};
  } else {
    // The school comes from the logged-in account, not from the repair; without a user the row
    // shows its prefix alone.
    const auto user = UserManager::sharedUserManager()->currentLoginUser();
    texts = {formatted("学校:  ", user ? user->schoolName() : std::nullopt),
             formatted("联系电话:  ", model->phone()), formatted("地址:  ", model->addr()),
             formatted("报修描述:  ", model->content())};
  }
  // texts is indexed by row, so both branches above must supply one entry for each of the four
  // rows setUp made, in display order.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    rows_[i]->nameLabel()->setText(texts[i]);
    rows_[i]->setNeedsLayout();
  }
  if (detailTypeBool_) {
    // A lost card has one picture address, wrapped in a list of one so that both layouts share
    // buildPhotos.
    if (model->verfiUrl() && !model->verfiUrl()->empty()) buildPhotos({*model->verfiUrl()});
  } else if (model->imgUrls() && !model->imgUrls()->empty()) {
    buildPhotos(*model->imgUrls());
  }
}

void FaultPairDetailView::buildPhotos(const std::vector<std::string>& urls) {
  const CGFloat width = bounds().width();
  const CGFloat blockTop = rows_.back()->frame().maxY();
  auto block = UIView::make<UIView>(CGRectMake(0, blockTop, width, kPhotoBlockHeight));
  block->setBackgroundColor(UIColor::whiteColor());
  addSubview(block);
  auto label = UIView::make<UILabel>(CGRectMake(10, 5, 50, 22));
  label->setText("照片");
  label->setTextColor(colorWithHex("#535353"));
  label->setFont(UIFont::systemFontOfSize(15));
  block->addSubview(label);
  for (std::size_t i = 0; i < urls.size(); ++i) {
    // Squares of 100 with gaps of 5 start at x = 60, 165, 270; the 5 above them and the 5 below
    // fill the block's 110.
    auto photo =
        PostImageView::initWithFrame(CGRectMake(60 + 105 * static_cast<CGFloat>(i), 5, 100, 100));
    photo->setClipsToBounds(true);
    photo->setContentMode(UIViewContentMode::ScaleAspectFill);
    photo->setAnimationType(1);
    photo->setBackgroundColor(UIColor::colorWithWhite(0.9, 1));
    // Delegate and tag are set before the load starts, so a callback from it finds both in place.
    photo->setDelegate(weakSelf<FaultPairDetailView>());
    photo->setTag(kPhotoTag + static_cast<int>(i));
    photo->loadImgWithURLStr(urls[i], nullptr);
    block->addSubview(photo);
    photos_.push_back(photo);
  }
  const CGFloat blockBottom = blockTop + kPhotoBlockHeight;
  addSubview(hairline(blockBottom - 0.5, width));
  // The caption is centred between the block and the bottom hairline. In a header 340 high whose
  // rows end at 193, the block ends at 303 and the caption's top is 303 + (339.5 - 303 - 22) / 2 =
  // 310.25.
  auto caption = UIView::make<UILabel>(
      CGRectMake(10, blockBottom + (bounds().height() - 0.5 - blockBottom - 22) / 2, width, 22));
  caption->setText(kCaption);
  caption->setFont(UIFont::systemFontOfSize(15));
  caption->setTextColor(colorWithHex("#AAAAAA"));
  addSubview(caption);
  addSubview(hairline(bounds().height() - 0.5, width));
}

void FaultPairDetailView::willRenderLoadedImg(PostImageView& view,
                                              const std::shared_ptr<UIImage>&) {
  showPictureGround(view);
}

void FaultPairDetailView::touchImageView(PostImageView& view) {
  if (auto delegate = delegate_.lock()) {
    // Undoes the tag offset of buildPhotos: tag 1003 reports index 2, the third address. If the
    // delegate is gone, the tap is dropped.
    delegate->touchImgInFaultPairDetailViewAtIndex(view.tag() - kPhotoTag);
  }
}
