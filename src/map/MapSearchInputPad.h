// MapSearchInputPad: the campus map's search bar ("亲，支持搜索学校内的地点哦"
// and "搜索"), 86 points high (the 41-point bar and 45 below), which slides
// up from the bottom over a faint mask. It does not search: it hands the
// text, as typed, to its delegate.
//
// While the field is edited (mode 0) the bar rides on the keyboard (the
// keyboard's will-change-frame notice puts it right on the keyboard's top)
// and the "搜索" button shows beside a field W − 60 wide; at rest (mode 1)
// the pad sits at the bottom whatever the keyboard does, the field W − 20
// wide. The button sends any text, empty too; the return key only text of
// at least one character (a space counts). A tap on the mask closes the pad
// and tells nobody. The text survives closing. The pad observes the
// keyboard once, from its first opening, for as long as it lives.
//
// Ownership: shared (UIView::make), owned by the campus map screen; its
// delegate (the screen) is held weakly. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "map/MapPopUp.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIView.h"

class NSNotification;
class UIButton;
class UIViewController;

class MapSearchInputPadDelegate {
 public:
  virtual ~MapSearchInputPadDelegate() = default;
  virtual void searchButtonClicked(const std::string& /*text*/) {}
  // Declared by the pad's protocol; the pad never sends them.
  virtual void inputPadModeChange(std::int32_t /*mode*/) {}
  virtual void textFieldHeightChanged(float /*height*/) {}
};

class MapSearchInputPad : public UIView, public UITextFieldDelegate {
 public:
  static constexpr CGFloat kHeight = 86;
  static constexpr CGFloat kBarHeight = 41;
  static constexpr const char* kPlaceholder = "亲，支持搜索学校内的地点哦";
  static constexpr const char* kSearchTitle = "搜索";

  using UIView::UIView;
  ~MapSearchInputPad() override;

  std::shared_ptr<MapSearchInputPadDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<MapSearchInputPadDelegate>& d) { delegate_ = d; }

  void showKeyBoard();
  void hideKeyBoard();
  void show(std::int64_t height, bool animated);
  void dismiss(bool animated);
  void postCleanup();
  std::shared_ptr<UIViewController> showInViewController() const;
  void changeState(std::int32_t mode);
  void searchAction();
  void tapAction();
  void keyboardFrameChange(const NSNotification& note);
  void reloadData() {}

  std::int32_t inputPadMode() const { return inputPadMode_; }
  const std::shared_ptr<UIView>& bgView() const { return bgView_; }
  const std::shared_ptr<UITextField>& textField() const { return textField_; }
  const std::shared_ptr<UIButton>& searchBtn() const { return searchBtn_; }
  const std::shared_ptr<UIView>& maskBgView() const { return maskBgView_; }

  std::optional<bool> textFieldShouldBeginEditing(UITextField&) override;
  void textFieldDidBeginEditing(UITextField&) override;
  std::optional<bool> textFieldShouldEndEditing(UITextField&) override;
  void textFieldDidEndEditing(UITextField&) override;
  std::optional<bool> textFieldShouldReturn(UITextField&) override;

 protected:
  void setUp() override;

 private:
  void dressTextField(CGFloat width);

  std::shared_ptr<UIView> bgView_;
  std::shared_ptr<UITextField> textField_;
  std::shared_ptr<UIButton> searchBtn_;
  std::shared_ptr<UIView> maskBgView_;
  std::int32_t inputPadMode_ = 1;
  bool observing_ = false;
  map_popup::OpeningCount openings_;
  std::weak_ptr<MapSearchInputPadDelegate> delegate_;
};
