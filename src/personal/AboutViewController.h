// AboutViewController: "关于我们", a pushed page that nothing in the app
// opens: seven indented lines about the app's operator in an editable text
// view (edits are not kept), with the placeholder "反馈内容" once emptied.
// The operator's texts (introduction, aim, signature, messaging account,
// web site, telephone numbers) are the deployment's: they come from the
// package's "about_operator.json"; a missing or damaged file leaves those
// lines with their labels only.
//
// Ownership: shared, owned by the navigation stack; it owns its views.
// Thread: main.
#pragma once

#include <memory>
#include <string>

#include "base/TLSubViewController.h"

class TLPlaceholderTextView;
class UIScrollView;

class AboutViewController : public TLSubViewController {
 public:
  static constexpr const char* kTitle = "关于我们";
  static constexpr const char* kPlaceholder = "反馈内容";
  static constexpr const char* kOperatorResource = "about_operator";

  ~AboutViewController() override;

  // The seven lines, each indented by four blanks and followed by two line
  // breaks, from the package's operator values.
  static std::string aboutText();

  void viewDidLoad() override;

  const std::shared_ptr<UIScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<TLPlaceholderTextView>& textView() const { return textView_; }

 private:
  void setupUI();

  std::shared_ptr<UIScrollView> scrollView_;
  std::shared_ptr<TLPlaceholderTextView> textView_;
};
