#include "platform/foundation/Markup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::markup::Dialect;
using platform::markup::escape;

TEST(Markup, EachDialectEscapesItsOwnSetAndLeavesEverythingElseAsItIs) {
  struct Case {
    std::string text, xml, html;
  };
  const Case cases[] = {
      {"", "", ""},
      {"a <b> & c", "a &lt;b&gt; &amp; c", "a&nbsp;&lt;b&gt;&nbsp;&amp;&nbsp;c"},
      // XML character data keeps quotes and spaces; a page gets both escaped.
      {"say \"hi\"  now", "say \"hi\"  now", "say&nbsp;&quot;hi&quot;&nbsp;&nbsp;now"},
      // An entity already in the text is escaped again, never taken as one.
      {"&amp;&lt;", "&amp;amp;&amp;lt;", "&amp;amp;&amp;lt;"},
      // Other bytes, UTF-8 and the apostrophe too, pass through.
      {"食堂's/\t\n", "食堂's/\t\n", "食堂's/\t\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escape(c.text, Dialect::XML), c.xml) << c.text;
    EXPECT_EQ(escape(c.text, Dialect::HTML), c.html) << c.text;
  }
}

}  // namespace
