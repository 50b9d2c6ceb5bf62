// ScheduleSearchView: the course list's search bar, 42 points: the last
// search as a grey chip with a delete button, beside a rounded search field
// ("课程搜索"). It opens in the form that matches the stored search text (no
// chip for none or ""). Return on a field of one character or more (blanks
// count, nothing is trimmed) closes the keyboard, stores the text, shows it
// in the chip and reports it; on an empty field it does nothing and the
// keyboard stays. The delete button hides the chip and reports; the chip's
// hidden text and the field keep what they held.
//
// Ownership: a view (UIView::make), owned by the list's header; the delegate
// (the header) is held weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UITextField.h"
#include "platform/ui/UIView.h"

class TLTextField;
class UIButton;
class UILabel;

class ScheduleSearchViewDelegate {
 public:
  virtual ~ScheduleSearchViewDelegate() = default;
  virtual void searchScheduleByKey(const std::string&) {}
  virtual void clearSearchKey() {}
};

class ScheduleSearchView : public UIView, public UITextFieldDelegate {
 public:
  static constexpr const char* kDeleteImage = "schedule_delete_icon.png";
  static constexpr const char* kSearchImage = "search_icon.png";
  static constexpr const char* kPlaceholder = "课程搜索";
  static constexpr const char* kFieldId = "scheduleList.search";
  static constexpr const char* kClearId = "scheduleList.clearSearch";

  using UIView::UIView;
  ~ScheduleSearchView() override;

  // The chip's text becomes the stored search text.
  void updateSearchKey();
  void clearBtnTapped();

  const std::shared_ptr<UIView>& resultView() const { return resultView_; }
  const std::shared_ptr<UILabel>& resultLabel() const { return resultLabel_; }
  const std::shared_ptr<UIButton>& clearBtn() const { return clearBtn_; }
  const std::shared_ptr<UIView>& fieldBox() const { return searView_; }
  const std::shared_ptr<TLTextField>& searchField() const { return searchField_; }
  void setDelegate(const std::weak_ptr<ScheduleSearchViewDelegate>& delegate) {
    delegate_ = delegate;
  }

  std::optional<bool> textFieldShouldBeginEditing(UITextField&) override { return true; }
  std::optional<bool> textFieldShouldReturn(UITextField& field) override;

 protected:
  void setUp() override;

 private:
  // With the chip the box starts at x 110, without it at x 10.
  void showChip(bool shown);

  std::shared_ptr<UIView> resultView_;
  std::shared_ptr<UILabel> resultLabel_;
  std::shared_ptr<UIButton> clearBtn_;
  std::shared_ptr<UIView> searView_;
  std::shared_ptr<TLTextField> searchField_;
  std::weak_ptr<ScheduleSearchViewDelegate> delegate_;
};
