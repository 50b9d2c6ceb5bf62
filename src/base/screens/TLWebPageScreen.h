// TLWebPageScreen: what an opener sets on the in-app web page screen before
// pushing it (an address, or HTML text, and the bar title). Openers make
// the screen through the screen table by class name and set these through
// this interface.
//
// An interface; implementers are screens on the main thread.
#pragma once

#include <string>

class TLWebPageScreen {
 public:
  virtual ~TLWebPageScreen() = default;
  virtual void setWebUrl(const std::string& url) = 0;
  virtual void setHtmlString(const std::string& html) = 0;
  // The bar title (the name is spelled so throughout the app).
  virtual void setHtmlStringTilte(const std::string& title) = 0;
  // Shows the address as one picture instead of a page.
  virtual void setIsBusView(bool busView) = 0;
};
