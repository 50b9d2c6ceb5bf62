/*
 * Shows a fixed page of text put together from a JSON resource in the package. setupUI asks
 * aboutText for the text, which reads the values through operatorValues and picks each one with
 * text. Problems with the resource end in an empty object and then in empty strings, so the page
 * is built either way.
 */
#include "personal/AboutViewController.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"
#include "ui/TLPlaceholderTextView.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr CGFloat kTopStrip = 65;

// The operator's values, an empty object when the package has none.
nlohmann::json operatorValues() {
  const auto path =
      NSBundle::mainBundle().pathForResource(AboutViewController::kOperatorResource, "json");
  std::string bytes;
  // The path is tested first, so it is dereferenced only when the resource was found.
  if (!path || !platform::readFile(*path, bytes)) {
    platform::log("about page: no operator values in the package");
    return nlohmann::json::object();
  }
  // With exceptions turned off, malformed JSON gives a discarded value instead of throwing. That
  // is not an object, so it takes the same branch as valid JSON of another kind, such as an array.
  auto values = nlohmann::json::parse(bytes, nullptr, false);
  if (!values.is_object()) {
    platform::log("about page: the operator values are not a JSON object");
    return nlohmann::json::object();
  }
  return values;
}

// A missing key and a value that is not a string, such as a number, both give an empty string; get
// would throw on the latter without the type check.
std::string text(const nlohmann::json& values, const char* key) {
  const auto found = values.find(key);
  return found != values.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

AboutViewController::~AboutViewController() = default;

std::string AboutViewController::aboutText() {
  const auto values = operatorValues();
  const std::string lines[] = {
      kTitle,
      text(values, "introduction"),
      text(values, "aim"),
      text(values, "signature"),
      "微信：" + text(values, "wechat"),
      "网址：" + text(values, "website"),
      "电话：" + text(values, "telephone"),
  };
  std::string about;
  // An absent telephone value, for example, still gives four blanks, the label and two line
  // breaks, so the number of lines does not change.
  for (const auto& line : lines) about += "    " + line + "\n\n";
  return about;
}

void AboutViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setupUI();
}

void AboutViewController::setupUI() {
  setTitle(kTitle);
  const auto [w, h] = UIScreen::mainScreen()->bounds().size;
  scrollView_ = UIView::make<UIScrollView>(CGRectMake(0, kTopStrip, w, h - kTopStrip));
  // The content is exactly as large as the view, which leaves the outer scroll view no distance to
  // scroll.
  scrollView_->setContentSize(scrollView_->frame().size);
  scrollView_->setShowsVerticalScrollIndicator(false);
  view()->addSubview(scrollView_);

  // Starts at 0 because the scroll view around it is already moved down by the strip.
  textView_ = TLPlaceholderTextView::initWithFrame(CGRectMake(0, 0, w, h - kTopStrip));
  textView_->setBackgroundColor(UIColor::clearColor());
  textView_->setTextColor(colorWithHex("#252525"));
  textView_->setFont(UIFont::systemFontOfSize(12));
  textView_->setPlaceholder(kPlaceholder);
  textView_->setPlaceholderColor(colorWithHex(TLPlaceholderTextView::kPlaceholderColor));
  textView_->setText(aboutText());
  scrollView_->addSubview(textView_);
}
