/*
 * Compares the form bodies and their header lines byte for byte with what is expected, and checks
 * the choice of encoding. Table holds a case's pairs in a field table of its own, and written runs
 * a writer on a stream in memory and returns its bytes, so no file is needed. The multipart cases
 * pass the fixed boundary "B"; random boundaries are tested apart, by their shape.
 */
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

// Frees the pairs at the end of the scope, also when an ASSERT leaves the test early. Texts pass
// through c_str(), so a NUL inside one would cut it short.
struct Table {
  FieldTable table = {};
  explicit Table(const Pairs& pairs) {
    field_table_create(&table);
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
  // open_memstream settles the pointer and size only at a flush or close, so the stream is closed
  // before they are read. The buffer is then the caller's to free.
  std::fclose(f);
  std::string out(bytes, size);
  std::free(bytes);
  return out;
}

// The enctype is matched whole, as browsers match it: ASCII letters in any case, nothing
// more and nothing less.
TEST(FormBodies, EnctypesByTheirWholeValue) {
  struct Case {
    std::string enctype;
    FormEncoding encoding;
  } cases[] = {
      {"multipart/form-data", FormEncoding::kMultipart},
      {"Multipart/Form-Data", FormEncoding::kMultipart},
      {"MULTIPART/FORM-DATA", FormEncoding::kMultipart},
      {"text/plain", FormEncoding::kTextPlain},
      {"TEXT/Plain", FormEncoding::kTextPlain},
      {"", FormEncoding::kUrlencoded},
      {"application/x-www-form-urlencoded", FormEncoding::kUrlencoded},
      {"text/html", FormEncoding::kUrlencoded},  // a 't' first is no text/plain
      {"t", FormEncoding::kUrlencoded},
      {"multipart/mixed", FormEncoding::kUrlencoded},
      {"m", FormEncoding::kUrlencoded},
      {"multipart/form-data ", FormEncoding::kUrlencoded},  // no blank is dropped
      {" text/plain", FormEncoding::kUrlencoded},
      {"text/plain; charset=utf-8", FormEncoding::kUrlencoded},
      {"multipart/form-dat", FormEncoding::kUrlencoded},
      {"text/plainx", FormEncoding::kUrlencoded},
  };
  for (const Case& c : cases) EXPECT_EQ(form_encoding(c.enctype), c.encoding) << c.enctype;
}

// In the last case the name holds a quote, a lone LF and a CR LF: they become %22 and one %0D%0A
// for each break, while the value's breaks stay real CR LF. A pair of empty texts still gets a
// whole part.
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

// The value "x\ny" spreads over two lines, and an empty name with the value "=" gives "==", as
// nothing is escaped in this format. An empty table writes nothing, whereas multipart still writes
// its closing line.
TEST(FormBodies, TextPlainOneLinePerPair) {
  Table t(Pairs{{"a", "1 2"}, {"b", "x\ny"}, {"", "="}});
  EXPECT_EQ(written([&](std::FILE* f) { write_text_plain(&t.table, f); }),
            "a=1 2\r\nb=x\r\ny\r\n==\r\n");
  Table empty(Pairs{});
  EXPECT_EQ(written([&](std::FILE* f) { write_text_plain(&empty.table, f); }), "");
}

TEST(FormBodies, BoundariesAreRandomLettersAndDigitsAfterAFixedLead) {
  Table t(Pairs{{"a", "1"}});
  const std::string first = choose_boundary(&t.table);
  const std::string second = choose_boundary(&t.table);
  // With 16 characters drawn from 62, two equal boundaries are too unlikely to make this fail by
  // chance.
  EXPECT_NE(first, second);
  // The lead and the length 16 are repeated here because the constants are local to
  // form_bodies.cpp; a change there needs one here.
  const std::string lead = "----vornaFormBoundary";
  // Ends the test on a wrong length, as the loop below would then check too few characters or
  // none.
  ASSERT_EQ(first.size(), lead.size() + 16);
  EXPECT_EQ(first.substr(0, lead.size()), lead);
  // The cast matters where char is signed: isalnum is undefined for negative values other than
  // EOF.
  for (std::size_t i = lead.size(); i < first.size(); ++i)
    EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(first[i]))) << first;
}

// Only the multipart line uses the boundary, so the other two are given an empty one.
TEST(FormBodies, ContentTypes) {
  EXPECT_EQ(written([](std::FILE* f) { write_content_type(FormEncoding::kMultipart, "B", f); }),
            "Content-Type: multipart/form-data; boundary=B\r\n");
  EXPECT_EQ(written([](std::FILE* f) { write_content_type(FormEncoding::kTextPlain, "", f); }),
            "Content-Type: text/plain\r\n");
  EXPECT_EQ(written([](std::FILE* f) { write_content_type(FormEncoding::kUrlencoded, "", f); }),
            "Content-Type: application/x-www-form-urlencoded\r\n");
}

}  // namespace
