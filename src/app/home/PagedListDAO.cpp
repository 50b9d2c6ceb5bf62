/*
 * Rewinds paging and cancels requests through the one manager it holds; nothing here sends a
 * request.
 */
#include "app/home/PagedListDAO.h"

#include "net/TLZNetwork.h"

PagedListDAO::PagedListDAO() : network_(TLZNetwork::network()) {}

PagedListDAO::~PagedListDAO() {
  network_->cancel();
}

void PagedListDAO::reloadData() {
  restartPaging();
  network_->cancel();
}

void PagedListDAO::cancel() {
  network_->cancel();
}
