// UIViewTLLoading: places the loading, success and failure boxes on a host
// view, centred on the screen in the host's coordinates, and a small
// self-removing indicator centred in the host. Free functions, host first.
// An empty text means no label.
//
// Ownership: the boxes are owned by the host they are added to.
// Thread: main.
#pragma once

#include <memory>
#include <string>

class TLActivityIndicatorView;
class TLLoadedView;
class TLLoadingView;
class UIView;

std::shared_ptr<TLLoadingView> tlLoadingAtCenter(UIView& host, const std::string& text = {});
std::shared_ptr<TLLoadedView> tlLoadingSuccessAtCenter(UIView& host, const std::string& text = {});
std::shared_ptr<TLLoadedView> tlLoadingFailedAtCenter(UIView& host, const std::string& text = {});
// 20 × 20, removes itself when stopped.
std::shared_ptr<TLActivityIndicatorView> tlActivityAtCenter(UIView& host);
