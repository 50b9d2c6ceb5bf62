// PagedListDAO: the base of the list objects of these screens that page
// through a server list ten at a time (the notices, the discovery groups).
// It owns the request manager and reloads from page 1 keeping the held
// items until a reply comes. Both read a page with the base's readPage():
// a refused further page steps back and tells nobody, hasMore() exactly
// when "count" is the page size.
//
// Ownership: shared (std::make_shared), owned by its screen, its delegate
// (held weakly); cancels its request manager when it goes away. Thread: main.
#pragma once

#include <memory>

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

  std::shared_ptr<TLZNetwork> network_;
};
