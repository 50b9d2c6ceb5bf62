// OrvikJsBridgeModel: the native object that the payment-help page's
// scripts call, installed in the page's script context as the global
// `OrvikJsBridgeModel::kGlobalName` ("OrvikBridge", the name test.html
// uses). Its four methods, under the script names "callWithDict",
// "callSystemCamera", "jsCallNativeAndNativeCallJsWithDict" and
// "showAlertMsg": script objects arrive as JSON dictionaries, texts as texts.
// The two callbacks into the page ("jsFunc", "jsParamFunc") run at once,
// inside the script's own call; the alert shows on the next turn of the
// main loop.
//
// Ownership: the script context owns it (installIn hands it over); it holds
// the context and the web view weakly, so a call after the page has gone
// does nothing. Thread: main.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/NSObject.h"

class JSContext;
class UIWebView;

class OrvikJsBridgeModel : public NSObject {
 public:
  static constexpr const char* kGlobalName = "OrvikBridge";
  // The fixed sample record that "jsParamFunc" receives.
  static constexpr const char* kSampleName = "小橘";
  static constexpr int kSampleAge = 10;
  static constexpr int kSampleHeight = 158;
  static constexpr const char* kAlertButton = "Ok";

  // Makes a new bridge and stores it in `context` under kGlobalName.
  static std::shared_ptr<OrvikJsBridgeModel> installIn(const std::shared_ptr<JSContext>& context,
                                                       const std::shared_ptr<UIWebView>& webView);
  static nlohmann::json sampleRecord();

  void callWithDict(const nlohmann::json& dict);
  void callSystemCamera();
  void jsCallNativeAndNativeCallJsWithDict(const nlohmann::json& dict);
  void showAlert(const std::string& title, const std::string& msg);

  std::shared_ptr<JSContext> jsContext() const { return jsContext_.lock(); }
  std::shared_ptr<UIWebView> webView() const { return webView_.lock(); }

 private:
  // The page's context while the page is still shown; null otherwise.
  std::shared_ptr<JSContext> livePage() const;

  std::weak_ptr<JSContext> jsContext_;
  std::weak_ptr<UIWebView> webView_;
};
