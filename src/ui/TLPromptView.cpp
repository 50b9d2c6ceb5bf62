/*
 * Builds three kinds of prompt from one class, each with its own factory: a list prompt that fills
 * an area with icon, text and button, a notice bar across the screen, and a small square showing
 * the state of a post. They share the icon and content label fields but lay them out differently.
 * setViewType restyles the list prompt for a given type, and its choice of visible labels also
 * decides whether drawRect paints the plane picture. The two functions at the end turn a failure's
 * JSON details into a type.
 */
#include "ui/TLPromptView.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIViewTLCategory.h"

namespace {

// The pointers refer to string literals and constants, so a look can be returned by value without
// owning anything.
struct TypeLook {
  const char* text;
  const char* image;  // null clears the icon
};

TypeLook lookFor(std::int32_t type) {
  switch (type) {
    case TLPromptTypeNetError:
      return {"灰常抱歉，您的网络出错啦～", TLPromptView::kNoDataImage};
    case TLPromptTypeLoadFailed:
      return {"数据加载失败啦，请点击按钮重新重试～", TLPromptView::kNoDataImage};
    case TLPromptTypeFirstPost:
      return {"抢到沙发啦，发起第一篇主题吧～", "shafa_icon.png"};
    case TLPromptTypeNothingFollowed:
      return {"木有关注呢！", nullptr};
    case TLPromptTypeNoMatch:
      return {"灰常抱歉，没有找到符合条件的商品，请重新筛选！", TLPromptView::kNoDataImage};
    case TLPromptTypeNotOpenYet:
      return {"^_^灰常抱歉，此功能暂未开通，敬请期待", TLPromptView::kNoDataImage};
    // Unlisted values, TLPromptTypeNoData among them, get the general "no data" look.
    default:
      return {"灰常抱歉，暂无数据哦～", TLPromptView::kNoDataImage};
  }
}

std::shared_ptr<UILabel> listLabel(const CGRect& frame, const std::string& text) {
  auto label = UIView::make<UILabel>(frame);
  label->setText(text);
  label->setTextColor(colorWithHex("#999999"));
  label->setFont(UIFont::systemFontOfSize(15));
  label->setTextAlignment(NSTextAlignment::Center);
  label->setBackgroundColor(UIColor::clearColor());
  // Zero lifts the limit on lines, so the frame's height decides how many are seen. That is why
  // the callers set the height to one or two line heights.
  label->setNumberOfLines(0);
  label->setLineBreakMode(NSLineBreakMode::ByCharWrapping);
  return label;
}

// Measures the label's present text and font, so it has to be called after setText.
CGFloat lineHeight(const UILabel& label) {
  return platform::sizeOfText(label.text(), *label.font()).height;
}

std::shared_ptr<UILabel> greyLabel(CGFloat points, NSTextAlignment alignment) {
  auto label = UIView::make<UILabel>();
  label->setTextColor(UIColor::grayColor());
  label->setFont(UIFont::systemFontOfSize(points));
  label->setTextAlignment(alignment);
  label->setBackgroundColor(UIColor::clearColor());
  return label;
}

}  // namespace

std::shared_ptr<TLPromptView> TLPromptView::initWithFrame(const CGRect& frame,
                                                          std::shared_ptr<UIImage> icon,
                                                          const std::string& title) {
  auto view = UIView::make<TLPromptView>(frame);
  view->setBackgroundColor(UIColor::clearColor());
  const CGFloat w = frame.size.width;
  // Without an icon the text starts a quarter of the way down. With one it goes 10 points below
  // the icon: in a 320 by 480 frame a 100 by 120 icon sits at x = 110, y = (480 - 120) / 3 = 120,
  // and the text starts at 120 + 120 + 10 = 250.
  CGFloat textTop = frame.size.height / 4;
  if (icon) {
    const CGSize s = icon->size();
    view->iconView_ = UIView::make<UIImageView>(CGRectMake(
        (frame.size.width - s.width) / 2, (frame.size.height - s.height) / 3, s.width, s.height));
    view->iconView_->setContentMode(UIViewContentMode::ScaleAspectFit);
    view->iconView_->setImage(icon);
    view->addSubview(view->iconView_);
    textTop = bottom(*view->iconView_) + 10;
  }
  view->contentLabel_ = listLabel(CGRectMake(20, textTop, w - 40, 15), title);
  view->addSubview(view->contentLabel_);
  // Placed before the content label grows to two lines.
  view->subContentLabel_ =
      listLabel(CGRectMake(20, bottom(*view->contentLabel_) + 10, w - 40, 15), title);
  view->addSubview(view->subContentLabel_);
  setHeight(*view->contentLabel_, 2 * lineHeight(*view->contentLabel_));

  const CGSize iconSize = view->iconView_ ? view->iconView_->frame().size : CGSizeZero;
  view->actionBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  // Once setViewType has run, just the 90 by 40 size matters: it moves the button for the two
  // types that show it and hides it for the others.
  view->actionBtn_->setFrame(
      CGRectMake((iconSize.width - 90) / 2, (iconSize.height - 30) / 2, 90, 40));
  view->actionBtn_->setTitle(kReloadTitle, UIControlState::Normal);
  view->actionBtn_->setTitleColor(colorWithHex("#999999"), UIControlState::Normal);
  view->actionBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(16));
  // A missing picture leaves the button without a background. The caps of 5 keep the picture's
  // edges unstretched, and using it for both states keeps the background unchanged while the
  // button is pressed.
  if (auto background = UIImage::imageNamed("login_bg.png")) {
    auto stretched = background->stretchableImageWithLeftCapWidth(5, 5);
    view->actionBtn_->setBackgroundImage(stretched, UIControlState::Normal);
    view->actionBtn_->setBackgroundImage(stretched, UIControlState::Highlighted);
  }
  view->actionBtn_->addTarget(view, &TLPromptView::actionBtnTapped, UIControlEvents::TouchUpInside);
  view->addSubview(view->actionBtn_);
  return view;
}

void TLPromptView::setViewType(std::int32_t type) {
  viewType_ = type;
  if (!contentLabel_) return;  // not a list prompt
  // Both are hidden first, so the branches below only have to reveal what their type needs and
  // nothing is left over from the previous type.
  actionBtn_->setHidden(true);
  subContentLabel_->setHidden(true);
  CGFloat textTop = height(*this) / 4;
  if (iconView_) {
    textTop = bottom(*iconView_) + 10;
    const CGSize s = iconView_->frame().size;
    setOrigin(*iconView_, {(width(*this) - s.width) / 2, (height(*this) - s.height) / 3});
  }
  setOrigin(*contentLabel_, {20, textTop});
  const TypeLook look = lookFor(type);
  contentLabel_->setText(look.text);
  // The icon view keeps the size of the first icon, and its aspect-fit mode scales another type's
  // picture into it. A null name clears the picture, but the view keeps its place.
  if (iconView_) iconView_->setImage(look.image ? UIImage::imageNamed(look.image) : nullptr);

  // Load failure: one line of text with the reload button 21 points below it, centred. In a
  // 320-wide view the button's x is (320 - 90) / 2 = 115.
  if (type == TLPromptTypeLoadFailed) {
    subContentLabel_->setText("");
    setHeight(*contentLabel_, lineHeight(*contentLabel_));
    setOrigin(*contentLabel_, {20, textTop});
    setOrigin(*subContentLabel_, {20, bottom(*contentLabel_) + 10});
    setOrigin(*actionBtn_, {(width(*this) - width(*actionBtn_)) / 2, bottom(*contentLabel_) + 21});
    actionBtn_->setHidden(false);
  } else if (type == TLPromptTypeNothingFollowed) {
    subContentLabel_->setText("去寻找感兴趣的圈子吧！");
    setHeight(*contentLabel_, lineHeight(*contentLabel_));
    // This type places the text by the view's height, not by the icon. With a height of 480 and a
    // line of 18 the text is at (480 - 18) / 3 = 154, the second line at 154 + 18 + 10 = 182 and
    // the button at 182 + 15 + 42 = 239.
    setOrigin(*contentLabel_, {20, (height(*this) - height(*contentLabel_)) / 3});
    setOrigin(*subContentLabel_, {20, bottom(*contentLabel_) + 10});
    setOrigin(*actionBtn_,
              {(width(*this) - width(*actionBtn_)) / 2, bottom(*subContentLabel_) + 42});
    // Showing the second label also switches on the plane, since planeRect tests this label's
    // visibility.
    subContentLabel_->setHidden(false);
    actionBtn_->setHidden(false);
  } else {
    // The remaining types have no button below, so the text gets room to wrap onto a second line.
    setHeight(*contentLabel_, 2 * lineHeight(*contentLabel_));
  }
  // The plane is painted by drawRect, not held in a subview, so a change of type needs a redraw to
  // add or remove it.
  setNeedsDisplay();
}

std::optional<CGRect> TLPromptView::planeRect() const {
  if (!subContentLabel_ || subContentLabel_->isHidden()) return std::nullopt;
  // The picture ends flush with the right edge and begins 10 points above the second label's
  // bottom. In a 320-wide view with that bottom at 197 it covers x from 204 to 320 and y from 187
  // to 258.
  return CGRectMake(width(*this) - 116, bottom(*subContentLabel_) - 10, 116, 71);
}

void TLPromptView::drawRect(CGContext& context, const CGRect& rect) {
  UIView::drawRect(context, rect);
  const auto where = planeRect();
  if (!where) return;
  // A picture that cannot be loaded is simply not drawn.
  if (auto plane = UIImage::imageNamed(kPlaneImage)) context.drawImageInRect(*plane, *where);
}

void TLPromptView::actionBtnTapped() {
  // Without a delegate the tap has no effect.
  if (auto d = delegate()) d->didReloadBtnTapped();
}

std::shared_ptr<TLPromptView> TLPromptView::initWithTitle(const std::optional<std::string>& title,
                                                          const std::string& description,
                                                          std::int32_t /*type*/,
                                                          std::shared_ptr<UIImage> image) {
  const CGFloat s = UIScreen::mainScreen()->bounds().size.width;
  auto view = UIView::make<TLPromptView>(CGRectMake(0, 65, s, 40));
  view->setBackgroundColor(UIColor::clearColor());
  view->setClipsToBounds(false);
  view->setUserInteractionEnabled(true);
  // Repeats the frame's y of 65; keep the two equal if the bar is moved.
  view->postOffset_ = 65;

  view->backgroundView_ = UIView::make<UIImageView>(view->bounds());
  view->backgroundView_->setBackgroundColor(colorWithHex("#bbbbbb"));
  view->addSubview(view->backgroundView_);

  // The caller's image wins and the alert picture stands in for a missing one. If that is missing
  // too, the sizes below count as zero.
  if (!image) image = UIImage::imageNamed(kAlertImage);
  view->iconView_ = UIView::make<UIImageView>();
  view->iconView_->setContentMode(UIViewContentMode::ScaleAspectFit);
  view->iconView_->setImage(image);
  view->addSubview(view->iconView_);

  view->titleLabel_ = greyLabel(16, NSTextAlignment::Center);
  view->addSubview(view->titleLabel_);
  view->contentLabel_ = greyLabel(16, NSTextAlignment::Left);
  view->contentLabel_->setText(description);
  view->addSubview(view->contentLabel_);

  // The label has to exist by now, because its font is used to measure the description.
  const CGFloat d = platform::sizeOfText(description, *view->contentLabel_->font()).width;
  const CGSize iconSize = image ? image->size() : CGSizeZero;
  // Centres the description, not the title, and shifts the icon 10 points to the left. On a
  // 320-wide screen with a description 120 wide and a 20 by 20 icon, the icon is at x = (320 -
  // 120) / 2 - 10 = 90, y = 8, and the text begins at 90 + 20 + 5 = 115.
  view->iconView_->setFrame(CGRectMake((s - d) / 2 - 10, (40 - iconSize.height) / 2 - 2,
                                       iconSize.width, iconSize.height));
  // The test is for presence, so an empty title still gets the two-row layout. Its rows cover 5 to
  // 25 and 25 to 45, which is 5 points past the 40-high bar; with clipping off the lower row is
  // not cut.
  if (title) {
    view->titleLabel_->setText(*title);
    view->titleLabel_->setFrame(CGRectMake(right(*view->iconView_) + 5, 5, s - 20, 20));
    view->contentLabel_->setFrame(CGRectMake(left(*view->titleLabel_), bottom(*view->titleLabel_),
                                             width(*view->titleLabel_), 20));
  } else {
    view->titleLabel_->setHidden(true);
    // A single 20-point row at y = 10 is centred in the 40-point bar.
    view->contentLabel_->setFrame(CGRectMake(right(*view->iconView_) + 5, 10, s - 20, 20));
  }
  // The bar swallows taps so they do not reach the screen below.
  view->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
      view, platform::weakBind(view, &TLPromptView::promptViewTaped)));
  return view;
}

std::shared_ptr<TLPromptView> TLPromptView::initWithPublishType(std::int32_t type) {
  const CGSize screen = UIScreen::mainScreen()->bounds().size;
  auto view = UIView::make<TLPromptView>(
      CGRectMake((screen.width - 115) / 2, (screen.height - 115) / 2, 115, 115));
  view->setClipsToBounds(false);
  view->setUserInteractionEnabled(true);
  // bounds() starts at zero, so the background covers the square; frame() would shift it by the
  // square's place on the screen.
  view->backgroundView_ = UIView::make<UIImageView>(view->bounds());
  view->backgroundView_->setImage(UIImage::imageNamed("tip_pop_bk.png"));
  view->addSubview(view->backgroundView_);
  view->iconView_ = UIView::make<UIImageView>();
  view->iconView_->setContentMode(UIViewContentMode::ScaleAspectFit);
  view->addSubview(view->iconView_);
  view->contentLabel_ = greyLabel(14, NSTextAlignment::Center);
  view->addSubview(view->contentLabel_);
  switch (type) {
    case 0:
      view->contentLabel_->setText("发送失败");
      view->iconView_->setImage(UIImage::imageNamed("tip_pop_failed.png"));
      break;
    case 1:
      view->contentLabel_->setText("发送成功");
      view->iconView_->setImage(UIImage::imageNamed("tip_pop_success.png"));
      break;
    case 2:
      view->contentLabel_->setText("发送中...");
      view->setupAnimateUI();
      break;
    case 3:
      view->contentLabel_->setText("发送中...");
      view->setupUpLoadingUI();
      break;
    default:
      break;
  }
  // Measured after the switch, because the height depends on the text just set.
  const CGFloat l = lineHeight(*view->contentLabel_);
  // The icon's frame takes the failure picture's size whatever the type, so the layout does not
  // depend on which picture is shown.
  auto failed = UIImage::imageNamed("tip_pop_failed.png");
  const CGSize s = failed ? failed->size() : CGSizeZero;
  // Icon, 10-point gap and text are centred as one block. With a 40 by 40 picture and a line of
  // 17, the icon's y is (115 - 17 - 40 - 10) / 2 = 24 and the text runs from 74 to 91, leaving 24
  // below.
  view->iconView_->setFrame(
      CGRectMake((115 - s.width) / 2, (115 - l - s.height - 10) / 2, s.width, s.height));
  view->contentLabel_->setFrame(
      CGRectMake(10, bottom(*view->iconView_) + 10, width(*view) - 20, l));
  return view;
}

void TLPromptView::setupAnimateUI() {
  // An icon view that already exists is kept, so a repeated call does not add a second one.
  if (iconView_) return;
  iconView_ = UIView::make<UIImageView>();
  iconView_->setContentMode(UIViewContentMode::ScaleAspectFit);
  addSubview(iconView_);
}

void TLPromptView::setupUpLoadingUI() {
  setupAnimateUI();
}

bool failureFlag(const nlohmann::json& userInfo, const char* key) {
  // Details that are not a JSON object, null included, are not searched; they read as a flag that
  // is not set, just like a missing key.
  const auto* value = userInfo.is_object() ? platform::json::find(userInfo, key) : nullptr;
  return value && platform::json::boolValue(*value);
}

TLPromptType promptTypeForFailure(const nlohmann::json& userInfo) {
  // The order sets the priority: with both flags true the result is TLPromptTypeNoData. With
  // neither, or with no details, it is TLPromptTypeLoadFailed, one of the two types that show the
  // reload button.
  if (failureFlag(userInfo, "NoData")) return TLPromptTypeNoData;
  return failureFlag(userInfo, "NetError") ? TLPromptTypeNetError : TLPromptTypeLoadFailed;
}
