// Column-file fields and the writer's atomic replacement.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

#include "core/error.h"
#include "io/column_file.h"
#include "io/column_format.h"
#include "support/full_folder.h"
#include "support/temp_dir.h"

namespace hhlab {
namespace {

// Each case gives the minimum width and the decimals. A value needs one extra digit to pass the
// width; it is never cut. Ties round to the even digit: 0.125 and 0.375 are exact in binary, so to
// two places they give 0.12 and 0.38, and 2.5 with no decimals gives 2. Rounding to zero keeps a
// negative value's sign (" -0.000"), but 1e-7 gets none.
TEST(ColumnFormat, FixedFields) {
  struct Case {
    double value;
    int width, decimals;
    const char* text;
  };
  const Case cases[] = {
      {1.5, 8, 3, "   1.500"},      {-12.3456, 9, 3, "  -12.346"},   {0, 8, 3, "   0.000"},
      {123456.789, 8, 3, "123456.789"},  // wider than the field: written in full
      {0.125, 6, 2, "  0.12"},      // an exact tie goes to the even digit
      {0.375, 6, 2, "  0.38"},      {2.5, 3, 0, "  2"},              {1e-7, 9, 3, "    0.000"},
      {-0.0004, 7, 3, " -0.000"},   {17, 9, 3, "   17.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.text) << c.value;
}

// The exponent always takes a sign and four digits. The mantissa decimals are the width minus 9:
// width 11 gives " 1.50E+0000", 12 gives three decimals, 13 four, 15 six. A sign or a leading
// space fills the first place. Width 9 would leave no decimals, but one is kept, so the text comes
// out 10 long.
TEST(ColumnFormat, ExponentFields) {
  struct Case {
    double value;
    int width;
    const char* text;
  };
  const Case cases[] = {
      {1.5, 11, " 1.50E+0000"},
      {-0.00123456, 12, "-1.235E-0003"},
      {0, 11, " 0.00E+0000"},
      {1e300, 13, " 1.0000E+0300"},
      {9.999, 11, " 1.00E+0001"},     // rounding carries into the exponent
      {-44.0, 11, "-4.40E+0001"},
      {6.02e-23, 12, " 6.020E-0023"},
      {1.5, 9, " 1.5E+0000"},         // at least one mantissa digit
      {1.5, 15, " 1.500000E+0000"},
  };
  for (const Case& c : cases) {
    const std::string text = FormatExp(c.value, c.width);
    EXPECT_EQ(text, c.text) << c.value;
    // Below width 10 the one-decimal minimum makes the field wider than asked, so the length is
    // checked only from 10 up.
    if (c.width >= 10) {
      EXPECT_EQ(static_cast<int>(text.size()), c.width);
    }
  }
  // NaN and the infinities are written as words, right-aligned in the width, with no exponent.
  EXPECT_EQ(FormatExp(std::numeric_limits<double>::quiet_NaN(), 11), "        NaN");
  EXPECT_EQ(FormatExp(-std::numeric_limits<double>::infinity(), 6), "  -Inf");
}

// A decimal comma, as several system locales have.
struct CommaPoint : std::numpunct<char> {
  // The facet is created with no reference count, so the std::locale that receives it owns it and
  // deletes it.
  char do_decimal_point() const override { return ','; }
};

TEST(ColumnFormat, DecimalPointWhateverTheLocale) {
  // The C locale of the process (when one with a comma is installed) and the
  // global C++ locale both say ","; the fields keep ".".
  const std::string savedC = std::setlocale(LC_ALL, nullptr);
  // The first comma locale that is installed wins. If none is installed, the C locale stays as it
  // was and only the C++ global locale tests the comma.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
    if (std::setlocale(LC_ALL, name)) break;
  const std::locale savedCpp = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  const std::string fixed = FormatFixed(1.5, 6, 2);
  const std::string exp = FormatExp(1.5, 11);
  // Both locales are restored before the checks, so the tests that run afterwards see the usual
  // decimal point whatever the result.
  std::locale::global(savedCpp);
  std::setlocale(LC_ALL, savedC.c_str());
  EXPECT_EQ(fixed, "  1.50");
  EXPECT_EQ(exp, " 1.50E+0000");
}

TEST(ColumnFile, WritesCrLfLinesOnCommit) {
  test::TempDir dir;
  const std::string path = dir.File("out.dat");
  ColumnFile f(path);
  // Blank adds one space and EndLine adds CR LF. The trace is "   0.050", then "-2.50E-0003", then
  // " 1.200E+0001", and the last Blank leaves a space before the line end.
  f.Fixed(0.05, 8, 3).Blank().Exp(-2.5e-3, 11).Blank().Exp(12, 12).Blank().EndLine();
  f.Text("x").EndLine();
  EXPECT_FALSE(std::filesystem::exists(path));  // nothing in place before the commit
  f.Commit();
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(test::ReadAll(path), "   0.050 -2.50E-0003  1.200E+0001 \r\nx\r\n");
  // No temporary is left beside the file once the rename has happened.
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{"out.dat"});
}

TEST(ColumnFile, AbandonedWriteLeavesThePreviousFile) {
  test::TempDir dir;
  const std::string path = dir.Write("out.dat", "good\r\n");
  {
    ColumnFile f(path);
    f.Text("half a file");
  }  // destroyed without commit
  EXPECT_EQ(test::ReadAll(path), "good\r\n");
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{"out.dat"});

  // Abandon discards the temporary as the destructor does, but it also closes the writer, so a
  // later write is an Error.
  ColumnFile g(path);
  g.Text("new").EndLine();
  g.Abandon();
  EXPECT_EQ(test::ReadAll(path), "good\r\n");
  EXPECT_THROW(g.Text("more"), Error);  // closed
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{"out.dat"});

  ColumnFile h(path);
  h.Text("new").EndLine();
  h.Commit();
  EXPECT_EQ(test::ReadAll(path), "new\r\n");
}

TEST(ColumnFile, MovedWriterOwnsTheTemporary) {
  test::TempDir dir;
  ColumnFile a(dir.File("m.dat"));
  a.Text("1").EndLine();
  // The move hands over the open temporary with the line already in it, so both lines end up in
  // the committed file.
  ColumnFile b = std::move(a);
  EXPECT_FALSE(a.IsOpen());
  b.Text("2").EndLine();
  b.Commit();
  EXPECT_EQ(test::ReadAll(dir.File("m.dat")), "1\r\n2\r\n");
}

TEST(ColumnFile, UnwritablePlacesAreIOErrors) {
  test::TempDir dir;
  // An empty path fails in the constructor just as a missing folder does.
  for (const std::string& path : {dir.File("no/such/folder/out.dat"), std::string()}) {
    try {
      ColumnFile f(path);
      ADD_FAILURE() << path;
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::IO) << path;
    }
  }
}

TEST(ColumnFile, ANameThatIsNoRegularFileIsRefusedAndKept) {
  // The rename would put a regular file in place of a pipe another program
  // reads or of a device node; a link to one counts as the thing it names.
  test::TempDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string device = dir.File("null");  // a second /dev/null, where mknod is allowed
  const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  const std::string link = dir.File("link");
  std::filesystem::create_symlink(haveDevice ? device : fifo, link);
  // The folder itself is also a name that must not be replaced.
  std::vector<std::string> names = {fifo, link, dir.path().string()};
  if (haveDevice) names.push_back(device);
  for (const std::string& path : names) {
    // symlink_status does not follow the link, so this records what the name itself is, and the
    // link must still be a link afterwards.
    const auto type = std::filesystem::symlink_status(path).type();
    try {
      ColumnFile f(path);
      f.Text("x").EndLine();
      f.Commit();
      ADD_FAILURE() << path << " was replaced";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Input) << path;
      // The refusal reports the name the caller gave, even for the link.
      EXPECT_EQ(e.file(), path);
    }
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), type) << path;
  }
  // Nothing was left beside them.
  EXPECT_EQ(dir.Listing().size(), haveDevice ? 3u : 2u);
}

// The length includes ".dat". At 255, a common name limit, a temporary name made by adding to the
// target name would not fit. The temporary must still be in the same folder so that the rename
// stays on one filesystem.
TEST(ColumnFile, TheLongestNameAFolderTakesGetsATemporary) {
  test::TempDir dir;
  for (const size_t length : {size_t{250}, size_t{255}}) {
    const std::string path = dir.File(std::string(length - 4, 'v') + ".dat");
    ColumnFile f(path);
    EXPECT_EQ(std::filesystem::path(f.temporaryPath()).parent_path(), dir.path());
    f.Text("1").EndLine();
    f.Commit();
    EXPECT_EQ(test::ReadAll(path), "1\r\n") << length;
  }
}

TEST(ColumnFile, AFullDiskKeepsThePreviousFileAndLeavesNoTemporary) {
  test::FullFolder full;
  if (!full.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
  const std::string path = full.File("out.dat");
  WriteTextLines(path, {"good"});
  full.Fill();
  // The disk-full error can come from a write, from Close or from the commit. The first pass lets
  // Commit close the file, and the second closes it before the commit.
  for (int closeFirst = 0; closeFirst < 2; ++closeFirst) {
    try {
      ColumnFile f(path);
      // Each line is 9 characters plus CR LF, so 2000 lines is 22000 bytes onto a disk that is
      // already full.
      for (int i = 0; i < 2000; ++i) f.Fixed(i, 9, 3).EndLine();
      if (closeFirst) f.Close();
      f.Commit();
      ADD_FAILURE() << "a write onto a full disk succeeded";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::IO);
      EXPECT_EQ(e.file(), path);  // the file asked for, not the temporary
    }
    EXPECT_EQ(test::ReadAll(path), "good\r\n");
    EXPECT_EQ(full.Listing(), std::vector<std::string>{"out.dat"});
  }
}

TEST(ColumnFile, TextLines) {
  test::TempDir dir;
  // Each line ends with CR LF, including the empty line and the last line.
  WriteTextLines(dir.File("t.txt"), {"a", "", "b"});
  EXPECT_EQ(test::ReadAll(dir.File("t.txt")), "a\r\n\r\nb\r\n");
}

}  // namespace
}  // namespace hhlab
