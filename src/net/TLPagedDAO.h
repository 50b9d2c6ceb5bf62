// TLPagedDAO: the base of a paged list request that owns its request
// manager, cancelled when it goes away, by cancel() (which also ends the
// load) and by a reload; a reload goes back to page 1, keeps the rows until
// the next reply (see readPage()) and sends nothing.
//
// Ownership: shared (make_shared), owned by its screen, its delegate (held
// weakly). Thread: main.
#pragma once

#include <memory>

#include "net/TLBaseDAO.h"

class TLZNetwork;

class TLPagedDAO : public TLBaseDAO {
 public:
  ~TLPagedDAO() override;

  void reloadData() override;
  void cancel() override;

 protected:
  TLPagedDAO();

  std::shared_ptr<TLZNetwork> network_;
};
