/*
 * Puts a native object into a page's script context and answers the calls its scripts make. Small
 * wrappers turn script arguments into JSON or text and pass them to the bridge's methods, which
 * first ask livePage whether the web view still uses that context. Two methods then call functions
 * of the page, while the alert waits for a later turn.
 */
#include "payments/OrvikJsBridgeModel.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/script/JSContext.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIWebView.h"

namespace {

// A text argument: texts as they are, nothing for a missing one.
std::string textArgument(const std::vector<JSValue>& arguments, std::size_t index) {
  // A script may pass fewer arguments than expected: showAlertMsg with only a title gets an empty
  // message.
  if (index >= arguments.size()) return std::string();
  const JSValue& value = arguments[index];
  return value.isUndefined() || value.isNull() ? std::string() : value.toString();
}

// Only the first argument counts, and a call without arguments yields JSON null.
nlohmann::json dictArgument(const std::vector<JSValue>& arguments) {
  return arguments.empty() ? nlohmann::json(nullptr) : arguments[0].toJSON();
}

}  // namespace

std::shared_ptr<OrvikJsBridgeModel> OrvikJsBridgeModel::installIn(
    const std::shared_ptr<JSContext>& context, const std::shared_ptr<UIWebView>& webView) {
  if (!context) return nullptr;
  auto bridge = std::make_shared<OrvikJsBridgeModel>();
  // Held weakly because the context owns the bridge; a strong pointer back would keep both alive
  // forever.
  bridge->jsContext_ = context;
  bridge->webView_ = webView;
  // The context owns the bridge, so the methods may use it directly.
  OrvikJsBridgeModel* self = bridge.get();
  const bool installed = context->exportObject(
      kGlobalName, bridge,
      {{"callWithDict",
        [self](const std::vector<JSValue>& arguments) {
          self->callWithDict(dictArgument(arguments));
          return JSValue();
        }},
       {"callSystemCamera",
        [self](const std::vector<JSValue>&) {
          self->callSystemCamera();
          return JSValue();
        }},
       {"jsCallNativeAndNativeCallJsWithDict",
        [self](const std::vector<JSValue>& arguments) {
          self->jsCallNativeAndNativeCallJsWithDict(dictArgument(arguments));
          return JSValue();
        }},
       {"showAlertMsg", [self](const std::vector<JSValue>& arguments) {
          self->showAlert(textArgument(arguments, 0), textArgument(arguments, 1));
          return JSValue();
        }}});
  // Null means that there was no context or that the export failed, so a caller can tell that the
  // page has no bridge.
  return installed ? bridge : nullptr;
}

nlohmann::json OrvikJsBridgeModel::sampleRecord() {
  return {{"age", kSampleAge}, {"name", kSampleName}, {"height", kSampleHeight}};
}

std::shared_ptr<JSContext> OrvikJsBridgeModel::livePage() const {
  auto context = jsContext_.lock();
  auto web = webView_.lock();
  // A context can outlive its page while something else holds it, so being alive is not enough: it
  // must also be the one the web view uses now.
  if (!context || !web || web->javaScriptContext() != context) return nullptr;
  return context;
}

void OrvikJsBridgeModel::callWithDict(const nlohmann::json& dict) {
  if (!livePage()) return;
  platform::log(platform::text::format("callWithDict: %@", dict));
}

void OrvikJsBridgeModel::callSystemCamera() {
  auto context = livePage();
  if (!context) return;
  platform::log("callSystemCamera");
  // The local strong pointer keeps the context alive while the page's function runs.
  context->objectForKeyedSubscript("jsFunc").callWithArguments({});
}

void OrvikJsBridgeModel::jsCallNativeAndNativeCallJsWithDict(const nlohmann::json& dict) {
  auto context = livePage();
  if (!context) return;
  platform::log(platform::text::format("jsCallNativeAndNativeCallJsWithDict: %@", dict));
  // The page receives the fixed sample record; the dictionary it sent is only logged.
  context->objectForKeyedSubscript("jsParamFunc")
      .callWithArguments({JSValue::valueWithJSON(sampleRecord(), *context)});
}

void OrvikJsBridgeModel::showAlert(const std::string& title, const std::string& msg) {
  if (!livePage()) return;
  // Never inside the script's call: the page's turn ends first.
  performAfterDelay(0, [this, title, msg] {
    // Checked again because the page may have been left or replaced since the script's call.
    if (!livePage()) return;
    UIView::make<UIAlertView>(title, msg, std::weak_ptr<UIAlertViewDelegate>(), kAlertButton,
                              std::vector<std::string>())
        ->show();
  });
}
