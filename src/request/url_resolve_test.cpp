/*
 * Checks URL resolution, stripping and page origins through the header's functions alone, mostly
 * with tables of literal rows that a loop runs through. The table loops use EXPECT_EQ and print
 * the row's input, so one bad row names itself and does not hide the later ones. The tests share
 * only a small helper and constant data, so their order does not matter, and a new case is usually
 * one more row.
 */
#include "request/url_resolve.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string resolve(const char* base, const std::string& reference) {
  return url_resolve(base, reference);
}

// The expected text may be a plain char pointer because the value it is compared with is a
// std::string, so the bytes are compared and not the addresses.
struct Case {
  const char* reference;
  const char* resolved;
};

// RFC 3986's own examples (5.4.1 and 5.4.2) on its base "http://a/b/c/d;p?q", with the
// fragment of each result dropped.
const char kRfcBase[] = "http://a/b/c/d;p?q";
// Relative paths here start from the base's directory "/b/c/". For "../g" the merged path is
// "/b/c/../g": "/b" and "/c" are copied, "/../" takes "/c" off again, and "/g" follows, which
// gives "/b/g". With more ".." than directories the removal stops where the path begins in the
// output, so the host "a" stays. "http:g" has a scheme and therefore takes nothing from the base,
// not even the host.
const Case kRfcExamples[] = {
    // Normal examples.
    {"g:h", "g:h"},
    {"g", "http://a/b/c/g"},
    {"./g", "http://a/b/c/g"},
    {"g/", "http://a/b/c/g/"},
    {"/g", "http://a/g"},
    {"//g", "http://g"},
    {"?y", "http://a/b/c/d;p?y"},
    {"g?y", "http://a/b/c/g?y"},
    {"#s", "http://a/b/c/d;p?q"},
    {"g#s", "http://a/b/c/g"},
    {"g?y#s", "http://a/b/c/g?y"},
    {";x", "http://a/b/c/;x"},
    {"g;x", "http://a/b/c/g;x"},
    {"g;x?y#s", "http://a/b/c/g;x?y"},
    {"", "http://a/b/c/d;p?q"},
    {".", "http://a/b/c/"},
    {"./", "http://a/b/c/"},
    {"..", "http://a/b/"},
    {"../", "http://a/b/"},
    {"../g", "http://a/b/g"},
    {"../..", "http://a/"},
    {"../../", "http://a/"},
    {"../../g", "http://a/g"},
    // Abnormal examples.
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
    {"g?y/./x", "http://a/b/c/g?y/./x"},
    {"g?y/../x", "http://a/b/c/g?y/../x"},
    {"g#s/./x", "http://a/b/c/g"},
    {"g#s/../x", "http://a/b/c/g"},
    {"http:g", "http:g"},
};

TEST(UrlResolve, RfcExamples) {
  for (const Case& c : kRfcExamples)
    EXPECT_EQ(resolve(kRfcBase, c.reference), c.resolved) << c.reference;
}

// The actions of real forms on the pages they come from.
TEST(UrlResolve, FormActions) {
  struct PageCase {
    const char* page;
    const char* action;
    const char* resolved;
  } cases[] = {
      {"http://host/contact/form.html", "send.cgi", "http://host/contact/send.cgi"},
      {"http://host/contact/form.html", "../cgi-bin/x.cgi", "http://host/cgi-bin/x.cgi"},
      {"http://host/contact/form.html", "/root-path", "http://host/root-path"},
      {"http://host/contact/form.html", "?mode=confirm",
       "http://host/contact/form.html?mode=confirm"},
      {"http://host/contact/form.html", "", "http://host/contact/form.html"},
      {"http://host/contact/form.html#top", "", "http://host/contact/form.html"},
      {"http://host/contact/", "send.cgi", "http://host/contact/send.cgi"},
      {"http://host", "send.cgi", "http://host/send.cgi"},
      {"http://host", "", "http://host"},
      {"http://host:8080/a/b?x=1", "c", "http://host:8080/a/c"},
      {"https://host/a/b", "//other.host/x", "https://other.host/x"},
      {"http://host/a/b", "https://other.host/c/../d", "https://other.host/d"},
      {"http://host/a/b", "HTTPS://OTHER.HOST/X", "HTTPS://OTHER.HOST/X"},
      {"HTTP://HOST/A/B", "c", "HTTP://HOST/A/c"},
      {"http://host/a/b", "mailto:x@y", "mailto:x@y"},
      // No scheme: a first segment with a ':' after a byte that no scheme holds.
      {"http://host/a/b", "a b:c", "http://host/a/a b:c"},
      {"http://host/a/b", "\x93\xFA:\x96\x7B", "http://host/a/\x93\xFA:\x96\x7B"},
      {"http://host/a/b", "1x:y", "http://host/a/1x:y"},
      // Shift-JIS bytes stand as they are.
      {"http://host/\x93\xFA/b", "\x96\x7B.cgi", "http://host/\x93\xFA/\x96\x7B.cgi"},
      {"http://host/a/b", "x?q=1#f?g", "http://host/a/x?q=1"},
  };
  for (const PageCase& c : cases)
    EXPECT_EQ(resolve(c.page, c.action), c.resolved) << c.page << " " << c.action;
}

// Long bases and actions give their resolution whole.
TEST(UrlResolve, LongUrlsAreWhole) {
  // The whole run of 'p' is the base's last segment, so a relative action replaces all of it,
  // while a "?query" action keeps it.
  const std::string base = "http://h/" + std::string(5000, 'p');
  const std::string action = std::string(5000, 'q');
  EXPECT_EQ(resolve(base.c_str(), action), "http://h/" + action);
  EXPECT_EQ(resolve(base.c_str(), "?" + action), base + "?" + action);
  const std::string host = "http://" + std::string(300, 'h');  // no path: the merge puts a '/' in
  EXPECT_EQ(resolve(host.c_str(), action), host + "/" + action);
}

// The cut falls at the first stop character. In "x#a?b" the '?' belongs to the fragment and goes
// with it even when the query is to be kept.
TEST(UrlResolve, StripCutsTheFragmentAndForGetTheQuery) {
  struct StripCase {
    const char* url;
    bool drop_query;
    const char* stripped;
  } cases[] = {
      {"http://h/x?lang=ja", true, "http://h/x"},
      {"http://h/x?lang=ja", false, "http://h/x?lang=ja"},
      {"x#top", true, "x"},
      {"x#top", false, "x"},
      {"x#a?b", false, "x"},
      {"http://h/x?a#b", false, "http://h/x?a"},
      {"http://h/x", true, "http://h/x"},
      {"", true, ""},
  };
  for (const StripCase& c : cases) {
    std::string url = c.url;
    url_strip(url, c.drop_query);
    EXPECT_EQ(url, c.stripped) << c.url << " " << c.drop_query;
  }
}

// Port "0080" loses its leading zeros first and then equals the default "80", so it is left out.
// In "[::1]" the search for the port's ':' starts at the ']', so the address's own colons are not
// taken for one.
TEST(PageOrigin, SchemeHostAndPortAsBrowsersSendThem) {
  // This local Case hides the one at the top of the file inside this test.
  struct Case {
    const char* page;
    const char* origin;
  } cases[] = {
      {"http://h/form.html?q#f", "http://h"},
      {"HTTPS://Shop.Example/form", "https://shop.example"},
      {"https://h:8443/", "https://h:8443"},
      {"http://h:80/", "http://h"},
      {"https://h:443", "https://h"},
      {"http://h:0080/", "http://h"},
      {"http://user:pw@h:8080/x", "http://h:8080"},
      {"http://[::1]:8080/", "http://[::1]:8080"},
      {"http://[::1]/", "http://[::1]"},
      {"form.html", "null"},  // a page read from a file
      {"/home/u/form.html", "null"},
      {"ftp://h/", "null"},
      {"", "null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page_origin(c.page), c.origin) << c.page;
  }
}

}  // namespace
