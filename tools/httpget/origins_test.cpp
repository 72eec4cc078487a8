/*
 * Runs URLs through the three public functions and compares what they return. The first table
 * checks origins one URL at a time, the next compares pairs, and the last two tests cover the
 * Referer, first by policy and then at its length limit. Table rows are reported with their
 * inputs, so a failure names its case.
 */
#include "origins.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Folds a false result into the text "(none)", so that refused URLs can sit in the same table as
// accepted ones.
std::string origin(const char* url) {
  std::string out;
  return url_origin(url, &out) ? out : "(none)";
}

std::string referer(const char* page, const char* target) { return referer_for(page, target); }

TEST(Origins, SchemeHostAndPortInLowerCaseWithoutTheDefaultPort) {
  struct Case {
    const char* url;
    const char* origin;
  } cases[] = {
      {"http://Example.COM/a?b#c", "http://example.com"},
      {"HTTPS://h:443/x", "https://h"},
      {"https://h:8443/x", "https://h:8443"},
      {"http://h:80", "http://h"},
      {"http://user:pw@h:8080/", "http://h:8080"},
      {"http://[::1]:8080/", "http://[::1]:8080"},
      {"ftp://h/", "(none)"},
      {"/relative", "(none)"},
      {"", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(origin(c.url), c.origin) << c.url;
}

TEST(Origins, SameOnlyWhenSchemeHostAndPortAgree) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"http://h/a", "http://H:80/b?c", true}, {"https://h/a", "https://h:443/", true},
      {"http://h/", "https://h/", false},      {"http://h/", "http://h:8080/", false},
      {"http://h/", "http://g/", false},       {"http://a.h/", "http://h/", false},
      {"http://h/", "ftp://h/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(same_origin(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(Origins, RefererByStrictOriginWhenCrossOrigin) {
  struct Case {
    const char* page;
    const char* target;
    const char* referer;
  } cases[] = {
      {"http://h/form.html?x=1#top", "http://h/send.cgi", "http://h/form.html?x=1"},
      {"https://u:pw@h/f", "https://h/s", "https://h/f"},
      {"http://h:80/f", "http://h/s", "http://h/f"},
      {"http://h/f", "http://g/s", "http://h/"},
      {"http://h/f", "https://h/s", "http://h/"},
      {"https://h:8443/dir/f", "https://g/s", "https://h:8443/"},
      {"https://h/f", "http://h/s", ""},
      {"https://h/f", "http://g/s", ""},
      {"file.html", "http://h/s", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(referer(c.page, c.target), c.referer) << c.page << " -> " << c.target;
}

TEST(Origins, ARefererLongerThanAllowedIsCutToTheOrigin) {
  std::string page = "http://h/" + std::string(kMaxReferer, 'p');
  EXPECT_EQ(referer(page.c_str(), "http://h/s"), "http://h/");
  std::string fits = "http://h/" + std::string(kMaxReferer - 9, 'p');
  EXPECT_EQ(referer(fits.c_str(), "http://h/s"), fits);
}

}  // namespace
