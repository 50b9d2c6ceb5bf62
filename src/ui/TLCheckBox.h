// TLCheckBox: an icon with a text to its right, used as a check box, as one
// choice of a radio group ("男" / "女", the payment methods) and as one star
// of a rating. A touch can only check a box: a touch on a checked box does
// nothing unless the box is an evaluation box (`isevaluate`), which a touch
// also clears. The owner, as delegate, hears each change and clears the
// other boxes of its group itself.
//
// A box changes on a touch only when its delegate answers `checkView`: an
// owner that has not taken charge of the group leaves its boxes as they are.
//
// `setTitle` sizes the box around icon and text within its present size and
// moves it to (0, 0), so owners set the frame afterwards; layout measures
// the text again. The image setters take effect at the next layout.
//
// Ownership: a view (make with initWithTitle), owned by its superview; the
// delegate is weak. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/ui/UIView.h"

class TLCheckBox;
class UIImage;
class UIImageView;
class UILabel;

class TLCheckBoxDelegate {
 public:
  virtual ~TLCheckBoxDelegate() = default;
  // A touch has changed the box to `checked`. An override answers {}; the
  // default answers none, and the box then takes its touch back.
  virtual std::optional<std::monostate> checkView(TLCheckBox& /*box*/, bool /*checked*/) {
    return std::nullopt;
  }
};

class TLCheckBox : public UIView {
 public:
  static constexpr const char* kUnCheckImage = "shopping_payment_fail";
  static constexpr const char* kCheckImage = "shopping_payment_mode";
  // Between the icon and the text.
  static constexpr CGFloat kGap = 5;

  static std::shared_ptr<TLCheckBox> initWithTitle(const std::string& title);
  explicit TLCheckBox(Key key);
  ~TLCheckBox() override;

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  bool checked() const { return checked_; }
  // Shows the state at the next layout; the delegate is not told.
  void setChecked(bool checked);
  bool enabled() const { return enabled_; }
  // While off, touches change nothing; setChecked still does.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isevaluate() const { return isevaluate_; }
  void setIsevaluate(bool evaluate) { isevaluate_ = evaluate; }
  std::int64_t Id() const { return id_; }
  void setId(std::int64_t id) { id_ = id; }
  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  // Only stores (the label is not added to the box; the box lays out and
  // measures whichever label it holds); none keeps the present one.
  void setTitleLabel(std::shared_ptr<UILabel> label);

  const std::shared_ptr<UIImage>& unCheckImg() const { return unCheckImg_; }
  void setUnCheckImg(std::shared_ptr<UIImage> image) { unCheckImg_ = std::move(image); }
  const std::shared_ptr<UIImage>& checkImg() const { return checkImg_; }
  void setCheckImg(std::shared_ptr<UIImage> image) { checkImg_ = std::move(image); }
  // Both images (spelled so), shown at once through a new layout.
  void setCheckInonUpImg(std::shared_ptr<UIImage> up, std::shared_ptr<UIImage> down);
  // The same, with the icon a square of `height` at its present origin.
  void setCheckInonUpImg(std::shared_ptr<UIImage> up, std::shared_ptr<UIImage> down,
                         CGFloat height);
  // Centres the icon in the box.
  void alignmentCenterCheckBox();

  std::shared_ptr<TLCheckBoxDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<TLCheckBoxDelegate>& delegate) { delegate_ = delegate; }

  void setFrame(const CGRect& frame) override;
  void layoutSubviews() override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;

 private:
  // The label measured within the box's present size, and placed after the icon.
  void sizeTitleLabel();

  std::shared_ptr<UIImageView> iconView_;
  std::shared_ptr<UILabel> titleLabel_;
  std::string title_;
  bool checked_ = false;
  bool enabled_ = false;
  bool isevaluate_ = false;
  std::int64_t id_ = 0;
  std::shared_ptr<UIImage> unCheckImg_;
  std::shared_ptr<UIImage> checkImg_;
  std::weak_ptr<TLCheckBoxDelegate> delegate_;
};
