// ProgressHUDAdd: shortcuts that put a progress HUD on a view, or on the key
// window when no view is given: icon HUDs that hide after 0.7 s, a waiting
// spinner the caller hides (hideMessag), and a text HUD that hides after a
// given time. Every HUD leaves its view when hidden.
//
// Ownership: each HUD is owned by the view it is on. Thread: main.
#pragma once

#include <memory>
#include <string>

class ProgressHUD;
class UIView;

inline constexpr const char* kProgressHUDIconFormat = "ProgressHUD.bundle/%@";
inline constexpr const char* kProgressHUDErrorIcon = "error.png";
inline constexpr const char* kProgressHUDSuccessIcon = "success.png";
inline constexpr double kProgressHUDIconDuration = 0.7;

void show(const std::string& text, const std::string& icon, std::shared_ptr<UIView> view);
void showError(const std::string& text, std::shared_ptr<UIView> view = nullptr);
void showSuccess(const std::string& text, std::shared_ptr<UIView> view = nullptr);
// A spinner over a dimmed view; "" shows the spinner alone.
std::shared_ptr<ProgressHUD> showMessag(const std::string& text,
                                        std::shared_ptr<UIView> view = nullptr);
// Hides a waiting spinner its caller kept, when the caller's work ends,
// animated, and forgets it: as the HUD class hides the front HUD of a view
// (ProgressHUD::hideHUDForView), while it is the front one. A HUD shown in
// front of it since (a hint that goes by itself) stays, and the spinner
// hides on its own. Nothing for one already gone or hidden.
void hideMessag(std::weak_ptr<ProgressHUD>& kept);
std::shared_ptr<ProgressHUD> showMessag(const std::string& text, std::shared_ptr<UIView> view,
                                        double hiddenAfter);
