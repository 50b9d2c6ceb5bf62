// UIViewControllerHUD: every screen's progress HUD with a text (modal while
// it shows) and a passing text-only hint on the app's main window that lets
// touches through. Free functions, screen first; the screen's HUD is kept in
// its associated values.
//
// Ownership: the screen holds its HUD; a hint lives on the main window until
// it has hidden itself. Thread: main.
#pragma once

#include <memory>
#include <string>

class ProgressHUD;
class UIView;
class UIViewController;

inline constexpr double kHintDuration = 2.0;

// A second call hides the stored HUD (animated), which leaves its view once
// hidden, and stores the new one.
void showHudInView(UIViewController& screen, const std::shared_ptr<UIView>& view,
                   const std::string& hint);
// Hides the stored HUD; it stays on its view and stays stored.
void hideHud(UIViewController& screen);
std::shared_ptr<ProgressHUD> HUD(const UIViewController& screen);
void setHUD(UIViewController& screen, std::shared_ptr<ProgressHUD> hud);

// 200 points below the window's centre on a 568-point screen, else 150,
// plus `yOffset`; gone after kHintDuration.
void showHint(UIViewController& screen, const std::string& hint, float yOffset = 0);
