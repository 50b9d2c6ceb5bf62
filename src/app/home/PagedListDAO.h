// PagedListDAO: the base of the list objects of these screens that page
// through a server list ten at a time (the notices, the discovery groups).
// It owns the request manager, reloads from page 1 keeping the held items
// until a reply comes, and reads a page's reply the same way for both:
//
// - a transport error steps a further page back and reports
//   {"NetError": true};
// - a refusal steps a further page back and tells nobody, or on a reload
//   reports with no information;
// - only a non-empty array under the list's key holds items (a dictionary
//   or a text in its place is a reply without items); hasMore() is true
//   exactly when "count" is the page size;
// - a reply without items steps a further page back and reports
//   {"NoData": true, "IsEmpty": whether nothing is held}.
//
// Ownership: shared (std::make_shared), owned by its screen, its delegate
// (held weakly); cancels its request manager when it goes away. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

class PagedListDAO : public TLBaseDAO {
 public:
  ~PagedListDAO() override;

  // Back to page 1 with the items kept; cancels a load under way.
  void reloadData() override;
  void cancel() override;

 protected:
  PagedListDAO();

  // The steps above; `takeItems` gets a non-empty array of items.
  void readPage(const nlohmann::json& reply, const std::optional<NSError>& error,
                std::string_view listKey,
                const std::function<void(const nlohmann::json&)>& takeItems);

  std::shared_ptr<TLZNetwork> network_;
};
