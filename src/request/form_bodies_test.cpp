#include "request/form_bodies.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;
using Pairs = std::vector<std::pair<std::string, std::string>>;

struct Table {
  FieldTable table = {nullptr, 0};
  explicit Table(const Pairs& pairs) {
    EXPECT_EQ(field_table_create(&table), 0);
    for (const auto& [name, value] : pairs) field_table_add(&table, name.c_str(), value.c_str());
  }
  ~Table() { field_table_free(&table); }
};

template <typename Writer>
std::string written(Writer writer) {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* f = open_memstream(&bytes, &size);
  writer(f);
  std::fclose(f);
  std::string out(bytes, size);
  std::free(bytes);
  return out;
}

TEST(FormBodies, EnctypeLetters) {
  EXPECT_EQ(form_encoding('m'), FormEncoding::kMultipart);
  EXPECT_EQ(form_encoding('t'), FormEncoding::kTextPlain);
  for (int letter : {0, int{'a'}, int{'x'}, int{'M'}})
    EXPECT_EQ(form_encoding(static_cast<std::uint8_t>(letter)), FormEncoding::kUrlencoded) << letter;
}

TEST(FormBodies, MultipartOnePartPerPairInOrder) {
  struct Case {
    Pairs pairs;
    std::string parts;  // with B for the boundary
  } cases[] = {
      {{}, "--B--\r\n"},
      {{{"name", "\x82\xA0\x82\xA2"}, {"n", "a b"}},  // the page's own bytes, unescaped
       "--B\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\n\x82\xA0\x82\xA2\r\n"
       "--B\r\nContent-Disposition: form-data; name=\"n\"\r\n\r\na b\r\n--B--\r\n"},
      {{{"", ""}, {"a", "%&+="}},
       "--B\r\nContent-Disposition: form-data; name=\"\"\r\n\r\n\r\n"
       "--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n%&+=\r\n--B--\r\n"},
      {{{"q\"u\no\r\nte", "l1\nl2\rl3\r\nl4"}},  // line breaks become CR LF
       "--B\r\nContent-Disposition: form-data; name=\"q%22u%0D%0Ao%0D%0Ate\"\r\n\r\n"
       "l1\r\nl2\r\nl3\r\nl4\r\n--B--\r\n"},
  };
  for (const Case& c : cases) {
    Table t(c.pairs);
    std::string body = written([&](std::FILE* f) { write_multipart(&t.table, "B", f); });
    EXPECT_EQ(body, c.parts);
  }
}

TEST(FormBodies, TextPlainOneLinePerPair) {
  Table t(Pairs{{"a", "1 2"}, {"b", "x\ny"}, {"", "="}});
  EXPECT_EQ(written([&](std::FILE* f) { write_text_plain(&t.table, f); }),
            "a=1 2\r\nb=x\r\ny\r\n==\r\n");
  Table empty(Pairs{});
  EXPECT_EQ(written([&](std::FILE* f) { write_text_plain(&empty.table, f); }), "");
}

TEST(FormBodies, BoundariesAreRandomLettersAndDigitsAfterAFixedLead) {
  char first[kBoundarySize], second[kBoundarySize];
  Table t(Pairs{{"a", "1"}});
  choose_boundary(&t.table, first);
  choose_boundary(&t.table, second);
  EXPECT_NE(std::string(first), std::string(second));
  const std::string lead = "----vornaFormBoundary";
  ASSERT_EQ(std::strlen(first), lead.size() + 16);
  EXPECT_EQ(std::string(first, lead.size()), lead);
  for (const char* c = first + lead.size(); *c; ++c) EXPECT_TRUE(std::isalnum(*c)) << first;
}

TEST(FormBodies, ContentTypes) {
  EXPECT_EQ(written([](std::FILE* f) { write_content_type(FormEncoding::kMultipart, "B", f); }),
            "Content-Type: multipart/form-data; boundary=B\r\n");
  EXPECT_EQ(written([](std::FILE* f) { write_content_type(FormEncoding::kTextPlain, "", f); }),
            "Content-Type: text/plain\r\n");
  EXPECT_EQ(written([](std::FILE* f) { write_content_type(FormEncoding::kUrlencoded, "", f); }),
            "Content-Type: application/x-www-form-urlencoded\r\n");
}

}  // namespace
