// TLRequestSetup: the description of one call to the application server:
// which function with which parameters, to which URL, how the reply is
// parsed and cached, and which progress views run while the call is open.
//
// A data-access object makes a fresh one per call with model(), fills in what
// it needs and hands it to its request manager (TLNetwork), which keeps it
// for the life of the call. showActivity()/showLoading() start and stop the
// call's indicator or loading box and, when that view sits in a button or a
// label, hide the button's title and image or the label's text meanwhile.
// Each of the two views keeps what it hid in a slot of its own, so both can
// sit in different hosts of one call and each host gets its own back.
//
// The parameters become their JSON text once, when the request manager
// wraps them (convertToJSONStrWithParams): that one text is the "body" field
// on the wire, the duplicate key and the reply cache's key; params() shows
// it as the one-entry object {"body": text} only to a caller who asks. The
// client fields the application manager takes are kept as the list of
// fields they go on the wire as (clientFields), not as a dictionary. The
// identifier is made when first asked for: nothing on a call's way reads it.
//
// The finish callback gets (reply, error). A reply "{}" or "[]" arrives as
// an empty object together with an error (code 2): test the error first.
// A call reports its outcome once. A call with a retry schedule reports each
// failed attempt as well, so a caller can tell the user while it retries; the
// request manager takes the block for the last report, so nothing reports
// after it. Cancel is a one-shot.
//
// Ownership: shared (model() or std::make_shared); held by the caller and
// by the request manager while the call lives. Thread: main.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/OneShot.h"

class TLAnimatingView;
class UIActivityIndicatorView;
class UIImage;
class UIView;

class TLRequestSetup : public NSObject {
 public:
  // The reply is null when there is none; a JSON object or array for JSON
  // replies, a binary value holding the bytes when parseType asks for bytes.
  using FinishBlock =
      std::function<void(const nlohmann::json& reply, const std::optional<NSError>& error)>;
  using CancelBlock = platform::OneShot<void()>;
  // Yields the client fields (a JSON object) sent with the call.
  using SpecialParamsBlock = std::function<nlohmann::json()>;
  // What a ReplyRecordMaker made (the caller's models), with the type it
  // was made as: take<T>() gives it once, and only as that type (of any
  // other, none, and the record stays).
  class ReplyRecord {
   public:
    ReplyRecord() = default;
    template <class T>
    static ReplyRecord of(std::shared_ptr<T> object) {
      ReplyRecord record;
      if (object) record.type_ = &typeid(T);
      record.object_ = std::move(object);
      return record;
    }
    explicit operator bool() const { return object_ != nullptr; }
    template <class T>
    std::shared_ptr<T> take() {
      if (!object_ || *type_ != typeid(T)) return nullptr;
      type_ = nullptr;
      return std::static_pointer_cast<T>(std::exchange(object_, nullptr));
    }

   private:
    std::shared_ptr<void> object_;
    const std::type_info* type_ = nullptr;
  };
  // Makes the caller's record (its models) from a good JSON reply, where the
  // reply is read: on a worker for a long one, so it reads the reply alone.
  // It may take out of the reply what it made its record of (a long list),
  // so those values are let go of there, before the finish callback gets
  // the rest of the reply.
  using ReplyRecordMaker = std::function<ReplyRecord(nlohmann::json& reply)>;
  // Makes the model of one element of the reply's list (replyListKey() at
  // the top of a JSON reply), as the reply is read, where it is read: on a
  // worker whatever the reply's length (a list's models are what costs), and
  // the list is never held whole. The record of a good reply that had the
  // list is then its models in order (a ListRecord, possibly empty), and
  // the reply the finish callback gets leaves the list out. A maker that
  // gives none skips the element.
  using ReplyElementMaker = std::function<std::shared_ptr<NSObject>(const nlohmann::json& element)>;
  using ListRecord = std::vector<std::shared_ptr<NSObject>>;
  // Bytes done and the total (-1 when unknown).
  using ProgressBlock = std::function<void(std::uint64_t done, std::int64_t total)>;
  using Headers = std::map<std::string, std::string>;
  // Form fields, {name, text}, in the order they go on the wire.
  using Fields = std::vector<std::pair<std::string, std::string>>;

  static std::shared_ptr<TLRequestSetup> model();
  TLRequestSetup();
  ~TLRequestSetup() override;

  void waitDailog(bool showDailog, bool canCancel);
  bool showDailog() const { return showDailog_; }
  bool canCancel() const { return canCancel_; }

  void showActivity(bool show);
  void showLoading(bool show);

  // Replaces params by {key: compact JSON text of `params`} when both are given.
  void convertToJSONStrWithParams(const nlohmann::json& params, const std::string& key);
  // The wrapped parameters' field name and JSON text; null when the
  // parameters are not wrapped.
  const std::string* wrappedText() const { return wrapped_ ? &wrapped_->text : nullptr; }
  const std::string& wrappedKey() const;

  const std::string& serverURL() const { return serverURL_; }
  void setServerURL(std::string v) { serverURL_ = std::move(v); }
  const std::string& functionId() const { return functionId_; }
  void setFunctionId(std::string v) { functionId_ = std::move(v); }
  // resultKey, className, loadingText, tempServerUrl, handleOpenURL,
  // httpsUsedCertificateIdentity and functionType are kept for a caller
  // that sets them; the request layer reads none of them.
  const std::string& resultKey() const { return resultKey_; }
  void setResultKey(std::string v) { resultKey_ = std::move(v); }
  const std::string& className() const { return className_; }
  void setClassName(std::string v) { className_ = std::move(v); }
  const std::string& reqeustMethod() const { return reqeustMethod_; }
  void setReqeustMethod(std::string v) { reqeustMethod_ = std::move(v); }
  const std::string& loadingText() const { return loadingText_; }
  void setLoadingText(std::string v) { loadingText_ = std::move(v); }
  const std::string& tempServerUrl() const { return tempServerUrl_; }
  void setTempServerUrl(std::string v) { tempServerUrl_ = std::move(v); }
  // A fresh UUID (36 characters), made when first asked for unless one was set.
  const std::string& identifier() const;
  void setIdentifier(std::string v) { identifier_ = std::move(v); }

  bool synchronous() const { return synchronous_; }
  void setSynchronous(bool v) { synchronous_ = v; }
  bool specialParams() const { return specialParams_; }
  void setSpecialParams(bool v) { specialParams_ = v; }
  bool handleOpenURL() const { return handleOpenURL_; }
  void setHandleOpenURL(bool v) { handleOpenURL_ = v; }
  bool shouldCache() const { return shouldCache_; }
  void setShouldCache(bool v) { shouldCache_ = v; }
  bool httpsUsedCertificateIdentity() const { return httpsUsedCertificateIdentity_; }
  void setHttpsUsedCertificateIdentity(bool v) { httpsUsedCertificateIdentity_ = v; }
  bool exceptionUsed() const { return exceptionUsed_; }
  void setExceptionUsed(bool v) { exceptionUsed_ = v; }

  std::int32_t functionType() const { return functionType_; }
  void setFunctionType(std::int32_t v) { functionType_ = v; }
  // 0 JSON, 1 XML (yields nothing), anything else: the bytes unparsed.
  std::int32_t parseType() const { return parseType_; }
  void setParseType(std::int32_t v) { parseType_ = v; }
  double timeOut() const { return timeOut_; }
  void setTimeOut(double v) { timeOut_ = v; }
  const std::vector<double>& retryInterval() const { return retryInterval_; }
  void setRetryInterval(std::vector<double> v) { retryInterval_ = std::move(v); }
  std::int32_t retryIndex() const { return retryIndex_; }
  void setRetryIndex(std::int32_t v) { retryIndex_ = v; }

  const std::shared_ptr<UIActivityIndicatorView>& activity() const { return activity_; }
  void setActivity(std::shared_ptr<UIActivityIndicatorView> v) { activity_ = std::move(v); }
  const std::shared_ptr<TLAnimatingView>& loading() const { return loading_; }
  void setLoading(std::shared_ptr<TLAnimatingView> v) { loading_ = std::move(v); }

  // A JSON object, or null when none was given; once wrapped, {key: text}.
  const nlohmann::json& params() const;
  void setParams(const nlohmann::json& params);
  const nlohmann::json& userInfo() const;
  void setUserInfo(const nlohmann::json& info);
  const Headers& requestHeader() const { return requestHeader_; }
  void setRequestHeader(Headers v) { requestHeader_ = std::move(v); }

  const FinishBlock& finishBlock() const { return finishBlock_; }
  void setFinishBlock(FinishBlock v) { finishBlock_ = std::move(v); }
  // Hands the block over for the call's last report; the description keeps none.
  FinishBlock takeFinishBlock() { return std::exchange(finishBlock_, nullptr); }
  const CancelBlock& cancelBlock() const { return cancelBlock_; }
  void setCancelBlock(CancelBlock v) { cancelBlock_ = std::move(v); }
  CancelBlock takeCancelBlock() { return std::move(cancelBlock_); }
  const SpecialParamsBlock& specialParamsBlock() const { return specialParamsBlock_; }
  void setSpecialParamsBlock(SpecialParamsBlock v) { specialParamsBlock_ = std::move(v); }
  // The client fields taken when the call was prepared, in wire order; when
  // set they stand for specialParamsBlock, which is then not asked.
  const std::optional<Fields>& clientFields() const { return clientFields_; }
  void setClientFields(Fields v) { clientFields_ = std::move(v); }
  // The record the maker made from the reply being reported waits here for
  // the finish callback to take it; none without a maker, or for a reply
  // that did not parse.
  const ReplyRecordMaker& replyRecordMaker() const { return replyRecordMaker_; }
  void setReplyRecordMaker(ReplyRecordMaker v) { replyRecordMaker_ = std::move(v); }
  const std::string& replyListKey() const { return replyListKey_; }
  const ReplyElementMaker& replyElementMaker() const { return replyElementMaker_; }
  void setReplyListMaker(std::string key, ReplyElementMaker make) {
    replyListKey_ = std::move(key);
    replyElementMaker_ = std::move(make);
  }
  void setReplyRecord(ReplyRecord v) { replyRecord_ = std::move(v); }
  ReplyRecord takeReplyRecord() { return std::exchange(replyRecord_, {}); }
  const ProgressBlock& progressView() const { return progressView_; }
  void setProgressView(ProgressBlock v) { progressView_ = std::move(v); }

  // The user whose reply cache the call reads and fills; the request manager
  // takes it from the remembered user name when the call starts.
  const std::string& cacheUserName() const { return cacheUserName_; }
  void setCacheUserName(std::string v) { cacheUserName_ = std::move(v); }

 private:
  // What a host gave up while its view ran: a button's image or a label's text.
  using Saved = std::variant<std::monostate, std::shared_ptr<UIImage>, std::string>;
  void hideHost(UIView& view, Saved& saved, bool greyIndicator);
  void restoreHost(UIView& view, const Saved& saved);

  struct Wrapped {
    std::string key, text;
  };

  std::string serverURL_, functionId_, resultKey_, className_,
      reqeustMethod_ = "POST", loadingText_, tempServerUrl_, cacheUserName_;
  mutable std::optional<std::string> identifier_;
  bool synchronous_ = false, specialParams_ = true, handleOpenURL_ = false, shouldCache_ = false,
       httpsUsedCertificateIdentity_ = false, exceptionUsed_ = true, showDailog_ = false,
       canCancel_ = false;
  std::int32_t functionType_ = 1, parseType_ = 0, retryIndex_ = -1;
  double timeOut_ = 0;
  std::vector<double> retryInterval_;
  std::shared_ptr<UIActivityIndicatorView> activity_;
  std::shared_ptr<TLAnimatingView> loading_;
  std::unique_ptr<nlohmann::json> params_, userInfo_;
  std::optional<Wrapped> wrapped_;
  // params() of wrapped parameters, made when a caller asks.
  mutable std::unique_ptr<nlohmann::json> wrappedParams_;
  std::optional<Fields> clientFields_;
  Headers requestHeader_;
  Saved activitySaved_, loadingSaved_;
  FinishBlock finishBlock_;
  CancelBlock cancelBlock_;
  SpecialParamsBlock specialParamsBlock_;
  ProgressBlock progressView_;
  ReplyRecordMaker replyRecordMaker_;
  std::string replyListKey_;
  ReplyElementMaker replyElementMaker_;
  ReplyRecord replyRecord_;
};
