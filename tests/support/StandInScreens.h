// The home page's stand-in, for tests: a small class with the name and
// initialiser of the home tab's root, which the frame makes by class name.
// It shows the title its bar would show and remembers how it was made, so
// the frame, the wallet and the shop lists can be tested without the real
// home page and its requests. registerStandInScreens() puts it in the
// screen table; a real screen registered later under the same name
// replaces it.
//
// Ownership: screens are shared (make_shared), owned by their navigation
// stacks. Thread: main.
#pragma once

#include <string>

#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "base/TLViewController.h"

// The stand-ins live in their own namespace, so a real screen of the same
// name, linked into the same program, is a different class.
namespace standin {

// How a stand-in was made and what its bar shows.
class TLStandInScreen {
 public:
  virtual ~TLStandInScreen() = default;
  // "init", or "initWithNibName:bundle:" for screens loaded from an
  // interface file.
  const std::string& initialiser() const { return initialiser_; }
  const std::string& nibName() const { return nibName_; }
  const std::string& bundleName() const { return bundleName_; }
  // The title its bar shows; empty when its screen has none.
  virtual std::string standInTitle() const { return title_; }

 protected:
  explicit TLStandInScreen(std::string title) : title_(std::move(title)) {}
  void madeFromNib(std::string nibName, std::string bundleName);

 private:
  std::string title_;
  std::string initialiser_ = "init";
  std::string nibName_;
  std::string bundleName_;
};

// A pushed stand-in: the tab bar hides while it is shown.
class TLStandInSubScreen : public TLSubViewController, public TLStandInScreen {
 public:
  void viewDidLoad() override;

 protected:
  using TLStandInScreen::TLStandInScreen;
};

// A tab root stand-in: its bar has no back button.
class TLStandInTabRoot : public TLViewController, public TLStandInScreen {
 public:
  void viewDidLoad() override;

 protected:
  using TLStandInScreen::TLStandInScreen;
};

#define TL_STAND_IN(Name, Base, Title) \
  class Name : public Base {           \
   public:                             \
    Name() : Base(Title) {}            \
  }

// The tab roots.
TL_STAND_IN(HomePageViewController, TLStandInTabRoot, "");

#undef TL_STAND_IN

}  // namespace standin

namespace talvenor {

// Registers every stand-in above in the screen table under its class name.
void registerStandInScreens();

}  // namespace talvenor
