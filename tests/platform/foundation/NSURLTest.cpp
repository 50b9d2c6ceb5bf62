#include "platform/foundation/NSURL.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

std::optional<std::string> strict(const std::string& text) {
  const auto url = NSURL::URLWithString(text);
  return url ? std::optional(url->absoluteString()) : std::nullopt;
}

std::optional<std::string> resolved(const std::string& base, const std::string& text) {
  const auto baseURL = NSURL::URLWithString(base);
  if (!baseURL) return "(base refused)";
  const auto url = NSURL::URLWithString(text, *baseURL);
  return url ? std::optional(url->absoluteString()) : std::nullopt;
}

struct Case {
  const char* text;
  std::optional<std::string> expected;
};

}  // namespace

// The examples of RFC 3986 section 5.4, with the answers browsers give
// where they differ ("http:g"), and what pages write besides.
TEST(NSURLTest, RelativeAddressesResolveAsBrowsersResolveThem) {
  const std::string base = "http://a/b/c/d;p?q";
  const Case cases[] = {
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g/"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g#s", "http://a/b/c/g#s"},
      {"g?y#s", "http://a/b/c/g?y#s"},
      {";x", "http://a/b/c/;x"},
      {"g;x?y#s", "http://a/b/c/g;x?y#s"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../g", "http://a/g"},
      // Dot segments past the root, and names that only look like them.
      {"../../../g", "http://a/g"},
      {"../../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {".g", "http://a/b/c/.g"},
      {"g..", "http://a/b/c/g.."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"./g/.", "http://a/b/c/g/"},
      {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
      {"g;x=1/../y", "http://a/b/c/y"},
      // Dots in a query or fragment are no segments.
      {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"g?y/../x", "http://a/b/c/g?y/../x"},
      {"g#s/./x", "http://a/b/c/g#s/./x"},
      {"g#s/../x", "http://a/b/c/g#s/../x"},
      {"http:g", "http://a/b/c/g"},
      // Protocol-relative, other schemes, and what pages write by hand.
      {"//cdn.example/x.png", "http://cdn.example/x.png"},
      {"HTTPS://Other.Example/x", "https://other.example/x"},
      {"javascript:alert(1)", "javascript:alert(1)"},
      {"  g  ", "http://a/b/c/g"},
      {"\n\tg\r\n", "http://a/b/c/g"},
      {"a\tb\nc", "http://a/b/c/abc"},
      {"a b.png?q=a b#f g", "http://a/b/c/a%20b.png?q=a%20b#f%20g"},
      {"图/片.png", "http://a/b/c/%E5%9B%BE/%E7%89%87.png"},
      {"a\x01"
       "b",
       "http://a/b/c/a%01b"},
      {"//例子.测试/x", "http://xn--fsqu00a.xn--0zwm56d/x"},
      {"//exa mple/x", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(resolved(base, c.text), c.expected);
  }

  // A base's own fragment never carries over; a page with no hierarchy
  // (about:blank) resolves only fragments and whole addresses.
  EXPECT_EQ(resolved("http://a/b#f", "#g"), "http://a/b#g");
  EXPECT_EQ(resolved("http://a/b#f", ""), "http://a/b");
  EXPECT_EQ(resolved("https://a/b/c", "//cdn.example/x.png"), "https://cdn.example/x.png");
  EXPECT_EQ(resolved("about:blank", "g"), std::nullopt);
  EXPECT_EQ(resolved("about:blank", "#top"), "about:blank#top");
  EXPECT_EQ(resolved("about:blank", "http://x/"), "http://x/");
  EXPECT_EQ(resolved("file:///res/pages/a.html", "../img/b.png"), "file:///res/img/b.png");
}

// The strict reading takes an address as it travels: a scheme, and nothing
// an address must escape. What it accepts comes out normalised.
TEST(NSURLTest, StrictReadingRefusesWhatAnAddressCannotCarryAndNormalisesTheRest) {
  const Case cases[] = {
      {"HTTPS://Example.COM", "https://example.com/"},
      {"http://Example.com:80/a/./b/../c?x#y", "http://example.com/a/c?x#y"},
      {"https://example.com:443", "https://example.com/"},
      {"http://example.com:8080", "http://example.com:8080/"},
      {"http://[::1]:9000/x", "http://[::1]:9000/x"},
      {"http://xn--bcher-kva.de/", "http://xn--bcher-kva.de/"},
      {"talvenor://safepay/?%7B%22a%22%3A1%7D", "talvenor://safepay/?%7B%22a%22%3A1%7D"},
      {"chatapp://dl/chat", "chatapp://dl/chat"},
      {"itms-services://?action=download", "itms-services://?action=download"},
      {"mailto:me@example.com", "mailto:me@example.com"},
      {"about:blank", "about:blank"},
      {"http:foo", "http:foo"},
      // Nothing, blanks and control characters.
      {"", std::nullopt},
      {"   ", std::nullopt},
      {" http://example.com/", std::nullopt},
      {"http://example.com/a b", std::nullopt},
      {"http://example.com/a\tb", std::nullopt},
      {"http://example.com/\x7f", std::nullopt},
      // Characters outside ASCII, also in the host, and the ones to escape.
      {"http://例子.测试/", std::nullopt},
      {"http://example.com/图.png", std::nullopt},
      {"http://example.com/{x}", std::nullopt},
      {"http://example.com/a\"b", std::nullopt},
      // No scheme, or nothing libcurl can read after "//".
      {"example.com", std::nullopt},
      {"/tmp/p.png", std::nullopt},
      {"://nothing", std::nullopt},
      {"1http://x/", std::nullopt},
      {"http://", std::nullopt},
      {"http://example.com:99999/", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(strict(c.text), c.expected);
  }

  const auto url = NSURL::URLWithString("HTTP://u:p@Example.COM:8080/a%20b?x=1#top");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme(), "http");
  EXPECT_EQ(url->host(), "example.com");
  EXPECT_EQ(url->port(), 8080);
  EXPECT_EQ(url->user(), "u");
  EXPECT_EQ(url->password(), "p");
  EXPECT_EQ(url->path(), "/a%20b");
  EXPECT_EQ(url->query(), "x=1");
  EXPECT_EQ(url->fragment(), "top");
  EXPECT_EQ(NSURL::URLWithString("http://[::1]/")->host(), "::1");
  const auto mail = NSURL::URLWithString("mailto:me@example.com?subject=hi");
  EXPECT_EQ(mail->host(), "");
  EXPECT_EQ(mail->path(), "me@example.com");
  EXPECT_EQ(mail->query(), "subject=hi");
  EXPECT_EQ(NSURL::URLWithString("http://a/b"), NSURL::URLWithString("HTTP://A:80/b"));
}

// What the app lets out or fetches: http and https with a host, whatever
// the case of the scheme.
TEST(NSURLTest, OnlyHttpAndHttpsWithAHostAreWebAddresses) {
  const struct {
    const char* text;
    bool web;
  } cases[] = {
      {"http://example.com/a", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"http:foo", false},
      {"https:/c", false},
      {"ftp://example.com/a", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"tel:10086", false},
      {"talvenor://safepay/?x", false},
      {"data:text/html,hi", false},
  };
  for (const auto& c : cases) {
    const auto url = NSURL::URLWithString(c.text);
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->isWebAddress(), c.web) << c.text;
  }
}

TEST(NSURLTest, CredentialsComeOffAndLogLinesKeepNoSecrets) {
  const Case cases[] = {
      {"https://user:secret@example.com/pay?token=abc#x", "https://example.com/pay?token=abc#x"},
      {"http://user@example.com/", "http://example.com/"},
      {"http://:secret@example.com:8080/a", "http://example.com:8080/a"},
      {"http://example.com/plain", "http://example.com/plain"},
      {"mailto:me@example.com", "mailto:me@example.com"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto url = NSURL::URLWithString(c.text);
    ASSERT_TRUE(url);
    const auto bare = url->URLByRemovingCredentials();
    EXPECT_EQ(bare.absoluteString(), c.expected);
    EXPECT_FALSE(bare.hasCredentials());
  }
  EXPECT_TRUE(NSURL::URLWithString("http://user@example.com/")->hasCredentials());
  EXPECT_EQ(NSURL::URLWithString("https://user:secret@example.com/pay?token=abc#x")->stringForLog(),
            "https://example.com/pay");
}

// International host names become their ASCII form through libidn2, in any
// locale (the process runs in "C", where libcurl's own conversion fails).
TEST(NSURLTest, InternationalHostsInPagesBecomePunycode) {
  const auto base = *NSURL::URLWithString("http://a/");
  const Case cases[] = {
      {"http://Bücher.de/", "http://xn--bcher-kva.de/"},
      {"http://例子.测试/路径?q=查询",
       "http://xn--fsqu00a.xn--0zwm56d/%E8%B7%AF%E5%BE%84?q=%E6%9F%A5%E8%AF%A2"},
      // The ideographic full stop separates labels as a dot does.
      {"http://例子。测试/", "http://xn--fsqu00a.xn--0zwm56d/"},
      {"http://xn--bcher-kva.de/", "http://xn--bcher-kva.de/"},
      // Not a valid international name: a label may not start with a hyphen.
      {"http://-bücher.de/", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto url = NSURL::URLWithString(c.text, base);
    EXPECT_EQ(url ? std::optional(url->absoluteString()) : std::nullopt, c.expected);
  }
  EXPECT_EQ(NSURL::URLWithString("http://例子.测试/", base)->host(), "xn--fsqu00a.xn--0zwm56d");
}

TEST(NSURLTest, FileAddressesNameTheirFileWithEscapesDecoded) {
  EXPECT_EQ(NSURL::URLWithString("file:///usr/share/x%20y.html")->fileSystemPath(),
            "/usr/share/x y.html");
  EXPECT_EQ(NSURL::URLWithString("file:///a%00b")->fileSystemPath(), std::nullopt);
  EXPECT_EQ(NSURL::URLWithString("http://example.com/a")->fileSystemPath(), std::nullopt);
}
