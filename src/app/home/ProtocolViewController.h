// ProtocolViewController: the user agreement ("用户协议"). When its view
// loads it asks the agreement once ("getUserAgreement") and shows the HTML
// it gets with no base address, so the agreement's links and pictures carry
// absolute addresses. The grey indicator turns from the start, follows the
// page's loads and stops on a failed request too; a failure leaves the page
// blank with no message. Back leaves the screen (no walk through pages
// visited inside it). Links follow only what the platform's web view follows.
//
// Ownership: shared; pushed on a navigation controller, which owns it. It
// owns its request object and views; both refer to it weakly. Thread: main.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UIWebView.h"

class ProtocolDAO;
class UIActivityIndicatorView;

class ProtocolViewController : public TLSubViewController,
                               public DAODelegate,
                               public UIWebViewDelegate {
 public:
  static constexpr const char* kTitle = "用户协议";

  ProtocolViewController();
  ~ProtocolViewController() override;

  void viewDidLoad() override;
  void setupUI();
  void loadData();

  // The agreement's HTML of the last good reply.
  const std::string& htmlString() const { return htmlString_; }
  const std::shared_ptr<UIWebView>& webView() const { return webView_; }
  const std::shared_ptr<UIActivityIndicatorView>& waitIndicator() const { return waitIndicator_; }

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void webViewDidStartLoad(UIWebView&) override;
  void webViewDidFinishLoad(UIWebView&) override;
  void didFailLoadWithError(UIWebView&, const NSError&) override;

 private:
  std::shared_ptr<ProtocolDAO> protocolDAO_;
  std::string htmlString_;
  std::shared_ptr<UIView> containerView_;
  std::shared_ptr<UIWebView> webView_;
  std::shared_ptr<UIActivityIndicatorView> waitIndicator_;
};
