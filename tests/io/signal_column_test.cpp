// One column of a column file: headers, comments and separators, and the
// line a bad value is reported at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "io/signal_column.h"

namespace hhlab {
namespace {

TEST(SignalColumn, ReadsTheColumnPastHeadersCommentsAndSeparators) {
  // The text mixes CR LF and LF endings, leaves out the last newline, and separates fields by
  // space, tab, semicolon or comma; the header, comment and blank lines add no value, and "+1e1"
  // reads as 10.
  const std::string text =
      "time, V\r\n"
      "# recorded 2026\r\n"
      "0.0 -65.5\r\n"
      "\r\n"
      "0.1\t-64.25\r\n"
      "// a comment\n"
      "0.2;+1e1;extra\n"
      "0.3, -6.5e+1";
  // Columns are counted from 1, so column 2 is the second field on each line.
  EXPECT_EQ(ParseSignalColumn(text, 2, "rec.csv"), (std::vector<double>{-65.5, -64.25, 10, -65}));
  EXPECT_EQ(ParseSignalColumn(text, 1, "rec.csv"), (std::vector<double>{0.0, 0.1, 0.2, 0.3}));
}

TEST(SignalColumn, ErrorsNameTheFileAndLine) {
  struct Case {
    const char* text;
    int column;
    int line;
    const char* message;
  };
  const Case cases[] = {
      {"1 2\n3 4\n5 x\n", 2, 3, "found \"x\""},
      {"1 2\n3\n", 2, 2, "the line has fewer"},
      {"1 2\n3 nan\n", 2, 2, "finite number"},
      {"1 2\n3 1,5\n", 2, 0, ""},  // "1,5" is two fields: column 2 is 1
      {"a b\nc d\n", 1, 0, "no line holds a number in column 1"},
      {"1 2\n", 0, 0, "counted from 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.message[0] == 0) {
      EXPECT_EQ(ParseSignalColumn(c.text, c.column, "f.dat"), (std::vector<double>{2, 1}));
      continue;
    }
    try {
      ParseSignalColumn(c.text, c.column, "f.dat");
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Input);
      EXPECT_EQ(e.line(), c.line);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace hhlab
