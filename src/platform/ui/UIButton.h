// UIButton: a control showing a title and an image over a background image,
// each chosen per control state.
//
// A value asked for a state that has none falls back to the normal state's
// (combinations such as selected-and-highlighted included). The title label
// and the image view are subviews laid out like the phone's: image left of
// title, the pair aligned in the content rect (the bounds)
// by the content alignments, each then shifted by its own edge insets. The
// image view is made when the button first has an image to show or is asked
// for it; a button of titles and backgrounds has none.
// System buttons take their normal title colour from the tint and dim it
// while highlighted.
//
// A title that cannot show is not measured when the button lays out: one in
// the opaque colour of the button's own plain background, with nothing drawn
// under it, leaves every pixel as it was (a timetable writes course names
// white on white slots, under the course blocks). Its label is placed when
// it is asked for (titleLabel(), unless a layout is owed) or when the button
// draws and the title could show by then.
//
// Ownership: shared like any view; it owns its label and image views.
// Thread: main.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIControl.h"

class NSAttributedString;
class UIImage;
class UIImageView;
class UILabel;

enum class UIButtonType {
  Custom = 0,
  System = 1,
  DetailDisclosure = 2,
  InfoLight = 3,
  InfoDark = 4,
  ContactAdd = 5,
  RoundedRect = System,
};

class UIButton : public UIControl {
 public:
  static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);

  explicit UIButton(Key key);
  UIButton(Key key, const CGRect& frame);
  UIButton(Key key, UIButtonType type);
  ~UIButton() override;

  void setTitle(std::string title, UIControlState state);
  // Empty when neither the state nor the normal state has one.
  std::string titleForState(UIControlState state) const;
  void setTitleColor(std::shared_ptr<UIColor> color, UIControlState state);
  std::shared_ptr<UIColor> titleColorForState(UIControlState state) const;
  void setTitleShadowColor(std::shared_ptr<UIColor> color, UIControlState state);
  std::shared_ptr<UIColor> titleShadowColorForState(UIControlState state) const;
  void setAttributedTitle(std::shared_ptr<NSAttributedString> title, UIControlState state);
  std::shared_ptr<NSAttributedString> attributedTitleForState(UIControlState state) const;
  void setImage(std::shared_ptr<UIImage> image, UIControlState state);
  std::shared_ptr<UIImage> imageForState(UIControlState state) const;
  void setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state);
  std::shared_ptr<UIImage> backgroundImageForState(UIControlState state) const;

  // For the current state().
  std::string currentTitle() const { return titleForState(state()); }
  std::shared_ptr<UIColor> currentTitleColor() const { return titleColorForState(state()); }
  std::shared_ptr<UIColor> currentTitleShadowColor() const;
  std::shared_ptr<NSAttributedString> currentAttributedTitle() const;
  std::shared_ptr<UIImage> currentImage() const { return imageForState(state()); }
  std::shared_ptr<UIImage> currentBackgroundImage() const;

  // Made on first use and kept for the button's life.
  std::shared_ptr<UILabel> titleLabel();
  std::shared_ptr<UIImageView> imageView();

  void setTitleEdgeInsets(UIEdgeInsets insets);
  UIEdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
  void setImageEdgeInsets(UIEdgeInsets insets);

  virtual CGRect backgroundRectForBounds(const CGRect& bounds) const;
  virtual CGRect contentRectForBounds(const CGRect& bounds) const;
  virtual CGRect titleRectForContentRect(const CGRect& contentRect) const;
  virtual CGRect imageRectForContentRect(const CGRect& contentRect) const;

  void setEnabled(bool enabled) override;
  void setSelected(bool selected) override;
  void setHighlighted(bool highlighted) override;

  void layoutSubviews() override;
  // Places a title left unplaced by the layout if it could show now.
  void drawRect(CGContext& context, const CGRect& rect) override;
  // The image and the title side by side, plus the content insets.
  CGSize sizeThatFits(CGSize size) const override;

 protected:
  // The background image view, at the back.
  void setUp() override;

 private:
  struct Content {
    std::optional<std::string> title;
    std::shared_ptr<UIColor> titleColor;
    std::shared_ptr<UIColor> titleShadowColor;
    std::shared_ptr<NSAttributedString> attributedTitle;
    std::shared_ptr<UIImage> image;
    std::shared_ptr<UIImage> backgroundImage;
  };
  // The first state's value that `pick` finds: the state itself, then normal.
  template <class Pick>
  auto lookUp(UIControlState state, Pick pick) const -> decltype(pick(Content{}));
  Content& contentFor(UIControlState state);
  void updateContent();
  // The label, made on first use; unlike titleLabel() it leaves its frame as is.
  UILabel& madeTitleLabel();
  // Whether the title's text would leave every pixel of the button as it is
  // drawn: see the class comment.
  bool titleCannotShow() const;
  // The title label at its place in the content rect, measured.
  void placeTitle();
  // Title and image sizes as laid out in `contentRect` (the title shortened to fit).
  CGSize titleSize() const;
  CGSize imageSize() const;
  CGFloat pairStartX(const CGRect& rect, CGFloat imageWidth, CGFloat titleWidth) const;
  CGFloat alignY(const CGRect& rect, CGFloat height) const;

  UIButtonType type_ = UIButtonType::Custom;
  std::map<unsigned, Content> content_;
  std::shared_ptr<UIImageView> backgroundView_;
  std::shared_ptr<UIImageView> imageView_;
  std::shared_ptr<UILabel> titleLabel_;
  UIEdgeInsets titleEdgeInsets_;
  UIEdgeInsets imageEdgeInsets_;
  // The layout left the title label where it was, since it could not show.
  bool titlePlacePending_ = false;
  bool adjustsImageWhenHighlighted_ = true;
  bool adjustsImageWhenDisabled_ = true;
  bool showsTouchWhenHighlighted_ = false;
};
