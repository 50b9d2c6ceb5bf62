// HomePageDAO: asks the banners of the current user's school
// ("getBannerList") and keeps them in dataArr(). The list is one shared
// object: a later reply with banners refills that same object, a good reply
// with none leaves it as it is (and still reports success), and it stays
// absent until the first reply that brings banners. Reports: finish with the
// reply; fail with {"NetError": true} for a transport error, or with no
// information for a refusal.
//
// Ownership: shared (std::make_shared), owned by the home page, its delegate
// (held weakly). It owns its request manager and cancels it when it goes
// away. Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "app/home/TLAdModel.h"
#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kGetBannerListFunctionId = "getBannerList";
inline constexpr const char* kBannerListLocation = "rollPg_bannerList$value$";

class HomePageDAO : public TLBaseDAO {
 public:
  HomePageDAO();
  ~HomePageDAO() override;

  void getBannerList();

  // The banners; none until a reply brought some. (Stands in for the base's
  // item list, which this object leaves empty.)
  std::shared_ptr<TLAdList> dataArr() const { return banners_; }

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::shared_ptr<TLZNetwork> network_;
  std::shared_ptr<TLAdList> banners_;
};
