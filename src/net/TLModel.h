// TLModel: the base of reply models. A model is made from one reply
// dictionary: modelWithDic() makes an instance of the receiving class and
// then calls setBaseDataWithDic() and setDataWithDic() on it, so the
// subclass's own readers run (a call from a constructor would reach only
// the base). model() gives an instance with every field empty.
//
// A subclass derives from TLModelOf<Itself> (or TLModelOf<Itself, Parent>
// below another model) and copies the reply keys it keeps in
// setDataWithDic(); a JSON null counts as absent (textForKey and friends).
//
// updateWithModel() copies another model's values of the same class, field
// by field, through the table a class declares in declaredFields(); absent
// values and fields marked read-only are skipped. A class without a table
// copies nothing.
//
// Ownership: shared (model(), modelWithDic()); held by data-access objects
// and screens. Thread: made on the thread that reads its reply: main, or
// the global queue for a long reply or one whose list a list maker reads,
// when a data-access object's maker makes it there
// (TLRequestSetup::ReplyRecord, setReplyListMaker); such a model is read
// by nothing else until it is handed to main, and is used on main alone
// from then on.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/NSObject.h"

class TLModel;

// One field a model class declares, for updateWithModel().
struct TLModelField {
  std::string name;
  bool readOnly = false;
  // Copies the field from the second model into the first unless it is
  // absent there; true when it copied.
  std::function<bool(TLModel& to, const TLModel& from)> copy;
};

class TLModel : public NSObject {
 public:
  using Items = std::vector<std::shared_ptr<NSObject>>;

  TLModel();
  ~TLModel() override;

  // setBaseDataWithDic(), then setDataWithDic().
  void initWithDic(const nlohmann::json& dic);
  virtual void setBaseDataWithDic(const nlohmann::json& dic);
  virtual void setDataWithDic(const nlohmann::json& dic);

  const Items& elements() const { return elements_; }
  void setElements(Items items) { elements_ = std::move(items); }
  void addItem(std::shared_ptr<NSObject> item);
  void addItems(const Items& items);
  // A JSON object; empty until set.
  const nlohmann::json& objDic() const;
  // Anything but an object leaves it empty.
  void setObjDic(const nlohmann::json& dic);

  void updateWithModel(const TLModel& other);
  // The fields the class itself declares (not inherited ones); none by default.
  virtual std::vector<TLModelField> declaredFields() const { return {}; }

  // Reply readers: none for an absent key, a JSON null, or a value of another kind.
  static std::optional<std::string> textForKey(const nlohmann::json& dic, std::string_view key);
  // The text as it would show ("%@"): numbers as digits; none for null or absent.
  static std::optional<std::string> descriptionForKey(const nlohmann::json& dic,
                                                      std::string_view key);
  static std::optional<long long> integerForKey(const nlohmann::json& dic, std::string_view key);

  // A table entry for a member that may be absent (std::optional or a pointer).
  template <class M, class T>
  static TLModelField field(std::string name, T M::*member, bool readOnly = false) {
    return {std::move(name), readOnly, [member](TLModel& to, const TLModel& from) {
              const auto& value = static_cast<const M&>(from).*member;
              if (!value) return false;
              static_cast<M&>(to).*member = value;
              return true;
            }};
  }

 private:
  Items elements_;
  std::unique_ptr<nlohmann::json> objDic_;
};

// The factories of a model class: Derived::model() and Derived::modelWithDic().
template <class Derived, class Base = TLModel>
class TLModelOf : public Base {
 public:
  static std::shared_ptr<Derived> model() { return std::make_shared<Derived>(); }
  // Always an instance, whatever the dictionary holds.
  static std::shared_ptr<Derived> modelWithDic(const nlohmann::json& dic) {
    auto made = std::make_shared<Derived>();
    made->initWithDic(dic);
    return made;
  }
};
