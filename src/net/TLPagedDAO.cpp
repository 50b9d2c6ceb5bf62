/*
 * Ties a paged list's calls to its own lifetime through one request manager.
 */
#include "net/TLPagedDAO.h"

#include "net/TLZNetwork.h"

TLPagedDAO::TLPagedDAO() : network_(TLZNetwork::network()) {}

TLPagedDAO::~TLPagedDAO() {
  network_->cancel();
}

void TLPagedDAO::cancel() {
  network_->cancel();
  // The manager's cancel runs no finish callback, so the loading flag is cleared here.
  setLoadingData(false);
}

void TLPagedDAO::reloadData() {
  restartPaging();
  network_->cancel();
}
