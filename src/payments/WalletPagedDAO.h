// WalletPagedDAO: the base of the wallet's paged requests (the bills and
// the coupons): its own request manager, cancelled when it goes away, by
// cancel() and by a reload; a reload goes back to page 1 and sends nothing.
//
// Ownership: shared (make_shared), owned by its screen, its delegate (held
// weakly). Thread: main.
#pragma once

#include <memory>

#include "net/TLBaseDAO.h"

class TLZNetwork;

class WalletPagedDAO : public TLBaseDAO {
 public:
  ~WalletPagedDAO() override;

  void reloadData() override;
  void cancel() override;

 protected:
  WalletPagedDAO();

  std::shared_ptr<TLZNetwork> network_;
};
