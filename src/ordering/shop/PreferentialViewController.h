// PreferentialViewController: the card of the shop's messages ("rez消息"),
// the advice texts of the rolling notice, which the goods shop presents
// over itself without animation when the notice is touched. A tap on a
// message or a touch outside the message table closes it without
// animation, and then hides the tab bar again: the base screen showed it
// as the card went, and the shop beneath hears no will-appear.
//
// Ownership: shared, presented by the goods shop, which keeps it while it
// is shown; it shares the shop's advice records. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/TLSubViewController.h"
#include "platform/ui/UITableView.h"

class EAdviceModel;
class UIImageView;
class UILabel;

class PreferentialViewController : public TLSubViewController,
                                   public UITableViewDataSource,
                                   public UITableViewDelegate {
 public:
  static constexpr const char* kTitle = "rez消息";
  static constexpr const char* kBackgroundImage = "底图.png";
  static constexpr const char* kCardImage = "3.png";
  static constexpr const char* kIconImage = "2.png";

  PreferentialViewController();
  ~PreferentialViewController() override;

  void viewDidLoad() override;

  const std::vector<std::shared_ptr<EAdviceModel>>& textArray() const { return textArray_; }
  void setTextArray(std::vector<std::shared_ptr<EAdviceModel>> items) {
    textArray_ = std::move(items);
  }
  const std::shared_ptr<UITableView>& listTableiView() const { return listTableiView_; }
  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }

  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView&, const NSIndexPath& path) override;
  void didSelectRowAtIndexPath(UITableView&, const NSIndexPath&) override;
  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;

 private:
  void setupUI();
  void close();

  std::vector<std::shared_ptr<EAdviceModel>> textArray_;
  std::shared_ptr<UITableView> listTableiView_;
  std::shared_ptr<UILabel> titleLabel_;
};
