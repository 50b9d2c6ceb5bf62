// The personal page's own views: UserLoginView, the list header while a user
// is logged in (avatar, nickname with the member mark, user name, school; a
// tap anywhere asks the delegate to change the avatar); UserUnLoginView, the
// header while nobody is (the default avatar and "点此登录", both under one
// transparent tap area that posts "TL_MSG_USER_LOGIN_NOTIFICTION"); and
// MineCell, a row of the page's second section (a background picture by its
// place in the group, the title, the new-comment mark, a detail text and a
// bottom line; never drawn selected).
//
// Geometry comes in fractions of the screen's width W and height H.
//
// Ownership: views (UIView::make), owned by the page's list; the delegate is
// held weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIView.h"

class MineModel;
class UIButton;
class UIImageView;
class UILabel;
class UserModel;

class UserLoginViewDelegate {
 public:
  virtual ~UserLoginViewDelegate() = default;
  virtual void didHeadViewTapped() {}
};

class UserLoginView : public UIView {
 public:
  static constexpr const char* kBackgroundImage = "mine_bg_ios.png";
  static constexpr const char* kPlaceholderImage = "mine_loggined_placeholder.png";
  static constexpr const char* kVipImage = "icon_vip@3x";
  static constexpr const char* kNoNickName = "您还没有昵称哦";
  // The mark's x as a fraction of W, by the nickname's length 1 to 10.
  static constexpr double kVipFactors[] = {0.53125, 0.5625, 0.5875, 0.609,  0.6406,
                                           0.6718,  0.703,  0.7343, 0.7656, 0.7968};

  UserLoginView(Key key, const CGRect& frame);
  void setUp() override;

  void setDelegate(std::weak_ptr<UserLoginViewDelegate> d) { delegate_ = std::move(d); }
  // Fills the header from `user`; none changes nothing.
  void setModel(const std::shared_ptr<UserModel>& user);
  const std::shared_ptr<UserModel>& model() const { return model_; }
  // Loads the address only when it differs from the one kept.
  void setHeadUrl(const std::string& url);
  const std::string& headUrl() const { return headUrl_; }
  void headBtnTapped();

  const std::shared_ptr<UIImageView>& headerView() const { return headerView_; }
  const std::shared_ptr<UIImageView>& vipImg() const { return vipImg_; }
  const std::shared_ptr<UILabel>& nickName() const { return nickName_; }
  const std::shared_ptr<UILabel>& userName() const { return userName_; }
  const std::shared_ptr<UILabel>& schoolName() const { return schoolName_; }

 private:
  std::shared_ptr<UserModel> model_;
  std::weak_ptr<UserLoginViewDelegate> delegate_;
  std::string headUrl_;
  std::shared_ptr<UIImageView> headerView_;
  std::shared_ptr<UIImageView> vipImg_;
  std::shared_ptr<UILabel> nickName_;
  std::shared_ptr<UILabel> userName_;
  std::shared_ptr<UILabel> schoolName_;
};

class UserUnLoginView : public UIView {
 public:
  static constexpr const char* kBackgroundImage = "mine_bg_ios.png";
  static constexpr const char* kDefaultAvatar = "img_avartar_default.png";
  static constexpr const char* kLoginTitle = "点此登录";

  UserUnLoginView(Key key, const CGRect& frame);
  void setUp() override;

  void loginAction();

  const std::shared_ptr<UIImageView>& headImageView() const { return headImageView_; }

 private:
  std::shared_ptr<UIImageView> headImageView_;
  std::shared_ptr<UIButton> loginBtn_;
  std::shared_ptr<UIView> tapArea_;
};

class MineCell : public UITableViewCell {
 public:
  static constexpr const char* kNewMsgImage = "new_msg_icon.png";
  static constexpr CGFloat cellHeight() { return 55; }

  MineCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  void setUp() override;
  void layoutSubviews() override;
  // A row never shows a selected state.
  void setSelected(bool, bool) override {}

  void setModel(const std::shared_ptr<MineModel>& model);
  const std::shared_ptr<MineModel>& model() const { return model_; }
  // "top", "middle" or "bottom"; another value keeps the picture it had.
  void setBgType(std::string type);
  const std::string& bgType() const { return bgType_; }
  void setShowNewIcon(bool show);
  bool showNewIcon() const { return showNewIcon_; }

  const std::shared_ptr<UILabel>& detailLabel() const { return detailLabel_; }
  const std::shared_ptr<UIImageView>& bgView() const { return bgView_; }
  const std::shared_ptr<UIImageView>& newMsgView() const { return newMsgView_; }

 private:
  std::shared_ptr<MineModel> model_;
  std::string bgType_;
  bool showNewIcon_ = false;
  std::shared_ptr<UILabel> detailLabel_;
  std::shared_ptr<UIImageView> bgView_;
  std::shared_ptr<UIImageView> newMsgView_;
  std::shared_ptr<UIImageView> lineView_;
};
