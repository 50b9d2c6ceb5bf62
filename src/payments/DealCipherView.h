// DealCipherView: the sheet on which the wallet payment pages ask for the
// six-digit payment password, to set it (type 0) or to pay with it (type 1).
// It lies over the whole page: a dimmed backdrop, and a white panel with a
// title and the six boxes (PasswordView) placed above the number pad. The
// sixth digit reports the digits with the sheet's type; a tap on the
// backdrop asks the page to dismiss the sheet. A page makes its sheet once
// and, before showing it again, calls refreshDealCipherView.
//
// The panel's top lies 466 points above the sheet's bottom: 150 for the
// panel, 216 for the number pad below it and 100 of space.
//
// Ownership: a view (make with initWithFrame), kept by its page and added to
// the page's view while shown; the delegate is held weakly, and a sheet whose
// delegate has gone reports nothing. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "payments/PasswordView.h"
#include "platform/ui/UIView.h"

class DealCipherView;
class UILabel;

class DealCipherDelegate {
 public:
  virtual ~DealCipherDelegate() = default;
  // The user tapped the dimmed area; the page removes the sheet.
  virtual void dismissDealCipherView(DealCipherView& sheet) = 0;
  // The entry is complete: the six digits and the sheet's type. The page
  // hashes or hands on the digits at once and keeps no copy.
  virtual void comfirmationCipherInDealCipherView(const std::string& digits, int type) = 0;
};

class DealCipherView : public UIView, public PasswordViewDelegate {
 public:
  static constexpr int kSetPasswordType = 0;
  static constexpr int kEnterPasswordType = 1;
  static constexpr const char* kSetPasswordTitle = "请设置您的支付密码";
  static constexpr const char* kEnterPasswordTitle = "请输入您的支付密码";
  static constexpr CGFloat kPanelHeight = 150;
  static constexpr CGFloat kPanelTopAboveBottom = 466;
  static constexpr double kBackdropAlpha = 0.7;

  static std::shared_ptr<DealCipherView> initWithFrame(const CGRect& frame, std::string title,
                                                       int type);
  explicit DealCipherView(Key key);
  ~DealCipherView() override;

  // Ready for a new entry: the new type and title shown (the title given at
  // creation stays as it was), the focus back, no digits and no dots.
  void refreshDealCipherView(const std::string& title, int type);

  std::shared_ptr<DealCipherDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<DealCipherDelegate>& delegate) { delegate_ = delegate; }

  const std::string& title() const { return str_title_; }
  int cipherType() const { return cipher_type_; }
  const std::shared_ptr<UIView>& backdrop() const { return backdrop_; }
  const std::shared_ptr<UIView>& contentView() const { return vi_content_; }
  const std::shared_ptr<UILabel>& titleLabel() const { return lab_title_; }
  const std::shared_ptr<PasswordView>& passwordView() const { return vi_password_; }

  // PasswordViewDelegate: the dot of box n is the only subview of the box
  // tagged 300 + n.
  void setHeiDianHidden(int box, PasswordView& sendView) override;
  void setheiDianShow(int box, PasswordView& sendView) override;
  void comfirmationCipherInPasswordView(const std::string& digits) override;

 private:
  void dismissDealCipher();

  std::string str_title_;
  int cipher_type_ = kEnterPasswordType;
  std::shared_ptr<UIView> backdrop_;
  std::shared_ptr<UIView> vi_content_;
  std::shared_ptr<UILabel> lab_title_;
  std::shared_ptr<PasswordView> vi_password_;
  std::weak_ptr<DealCipherDelegate> delegate_;
};
