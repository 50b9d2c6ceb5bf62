/*
 * Pairs the base's paging state with one network manager, whose call ends whenever the paging
 * restarts.
 */
#include "payments/WalletPagedDAO.h"

#include "net/TLZNetwork.h"

WalletPagedDAO::WalletPagedDAO() : network_(TLZNetwork::network()) {}

WalletPagedDAO::~WalletPagedDAO() {
  network_->cancel();
}

void WalletPagedDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void WalletPagedDAO::reloadData() {
  restartPaging();
  network_->cancel();
}
