// TLPickerInfoView: the bottom sheet with spinning wheels that form screens
// slide up over a dimmed screen to choose one value per column. The screen
// that opens it is its data source and delegate (both weak) and reads the
// choice when told the sheet finishes or goes.
//
// Rows come from the data source (0 rows become 1) or from dataArr; row
// texts from the delegate or dataArr ("" for a row dataArr lacks). A wheel
// coming to rest is reported only when the data source gives that column's
// row count.
//
// Ownership: the screen owns its sheet (shared, made by init); the sheet
// owns its picker, mask and header; while shown, the controller's view holds
// both. Animations and the mask's tap hold the sheet weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIPickerView.h"
#include "platform/ui/UIView.h"

class TLPickerInfoView;
class UIButton;
class UILabel;
class UIViewController;

class TLPickerInfoViewDelegate {
 public:
  virtual ~TLPickerInfoViewDelegate() = default;
  virtual void pickerViewWillApper(TLPickerInfoView&) {}
  virtual void pickerViewWillDisapper(TLPickerInfoView&) {}
  virtual void pickerViewDidSelectedFinish(TLPickerInfoView&) {}
  virtual void didSelectRow(TLPickerInfoView&, int /*row*/, int /*component*/) {}
  // None: the delegate has no text, and dataArr's is used.
  virtual std::optional<std::string> titleForRow(TLPickerInfoView&, int /*row*/,
                                                 int /*component*/) {
    return std::nullopt;
  }
};

// Spelled as the app spells it. None: no answer.
class TLPickernfoViewSource {
 public:
  virtual ~TLPickernfoViewSource() = default;
  virtual std::optional<int> numberOfComponentsInPickerView(TLPickerInfoView&) {
    return std::nullopt;
  }
  virtual std::optional<int> numberOfRowsInComponent(TLPickerInfoView&, int /*component*/) {
    return std::nullopt;
  }
};

class TLPickerInfoView : public UIView, public UIPickerViewDataSource, public UIPickerViewDelegate {
 public:
  static constexpr const char* kWillAppearNotification = "kQorvInfoPickerWillAppearNotification";
  static constexpr const char* kWillDisappearNotification =
      "kQorvInfoPickerWillDisappearNotification";
  static constexpr const char* kCloseTitle = "关闭";
  // The dimmed mask behind the sheet, for scripts and tests.
  static constexpr const char* kMaskId = "pickerInfoMask";
  static constexpr const char* kFinishTitle = "完成";
  static constexpr CGFloat kBarHeight = 44;
  static constexpr CGFloat kPickerHeight = 216;
  static constexpr CGFloat kSheetHeight = kBarHeight + kPickerHeight;
  static constexpr double kSlideDuration = 0.35;
  static constexpr double kMaskAlpha = 0.45;

  // Any frame: the sheet is always (0, 0, screen width, 260) at first.
  static std::shared_ptr<TLPickerInfoView> init();
  static std::shared_ptr<TLPickerInfoView> initWithFrame(const CGRect& frame);
  // One sheet for the process, made with init() on first use.
  static std::shared_ptr<TLPickerInfoView> sharedTLInfoPickerView();
  using UIView::UIView;
  ~TLPickerInfoView() override;

  bool showTopBar() const { return showTopBar_; }
  void setShowTopBar(bool show);
  bool showTitle() const { return showTitle_; }
  void setShowTitle(bool show);
  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  bool tapedDismiss() const { return tapedDismiss_; }
  void setTapedDismiss(bool dismiss) { tapedDismiss_ = dismiss; }
  std::shared_ptr<TLPickerInfoViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<TLPickerInfoViewDelegate>& d) { delegate_ = d; }
  std::shared_ptr<TLPickernfoViewSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::weak_ptr<TLPickernfoViewSource>& s) { dataSource_ = s; }
  using DataArray = std::vector<std::vector<std::string>>;
  const DataArray& dataArr() const { return dataArr_; }
  void setDataArr(DataArray data) { dataArr_ = std::move(data); }
  const std::shared_ptr<UIPickerView>& locatePickerView() const { return picker_; }
  void setLocatePickerView(std::shared_ptr<UIPickerView> picker) { picker_ = std::move(picker); }

  void show();
  void dismiss(bool animated);
  // The controller that owns the delegate, through the responder chain.
  std::shared_ptr<UIViewController> showInViewController() const;

  void reloadAllComponents();
  void reloadComponent(int component);
  int numberOfComponents();
  int selectedRowInComponent(int component);
  void selectRow(int row, int component, bool animated);

  void layoutSubviews() override;

  // --- the platform picker's questions ---
  int numberOfComponentsInPickerView(UIPickerView&) override;
  int numberOfRowsInComponent(UIPickerView&, int component) override;
  std::shared_ptr<UIView> viewForRow(UIPickerView&, int row, int component,
                                     const std::shared_ptr<UIView>& reusingView) override;
  void didSelectRow(UIPickerView&, int row, int component) override;

 private:
  void setupSubViews();
  void tapAction();
  void closeAction();
  void finishAction();
  std::string rowText(int row, int component);

  std::shared_ptr<UIPickerView> picker_;
  std::shared_ptr<UIView> mask_;
  std::shared_ptr<UIView> topBar_;
  std::shared_ptr<UILabel> titleLabel_;
  DataArray dataArr_;
  std::weak_ptr<TLPickerInfoViewDelegate> delegate_;
  std::weak_ptr<TLPickernfoViewSource> dataSource_;
  std::string title_;
  bool showTitle_ = false;
  bool showTopBar_ = true;
  bool tapedDismiss_ = true;
};
