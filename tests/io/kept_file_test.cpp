// Keeping a file's previous content while a run replaces it through the
// column writer, then accepting or refusing the new content.
#include "io/kept_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io/column_file.h"
#include "support/temp_dir.h"

namespace hhlab {
namespace {

TEST(KeptFile, RefusingPutsBackThePreviousFileOrRemovesTheNewOne) {
  struct Case {
    bool earlier;   // a file of that name before the run
    bool refuse;    // the user's answer
    std::string after;  // content afterwards; "-" = no file
  };
  for (const Case& c : {Case{true, true, "old\r\n"}, Case{true, false, "new\r\n"}, Case{false, true, "-"},
                        Case{false, false, "new\r\n"}}) {
    SCOPED_TRACE(std::string(c.earlier ? "earlier file, " : "no earlier file, ") + (c.refuse ? "No" : "Yes"));
    test::TempDir dir;
    const std::string path = dir.File("v.dat");
    if (c.earlier) WriteTextLines(path, {"old"});
    std::string said;
    {
      KeptFile kept(path);
      EXPECT_EQ(kept.HadPrevious(), c.earlier);
      WriteTextLines(path, {"new"});  // the run's writer: a temporary renamed over the file
      if (c.refuse) said = kept.Refuse();
    }
    if (c.after == "-") {
      EXPECT_FALSE(std::filesystem::exists(path));
      EXPECT_NE(said.find("removed"), std::string::npos) << said;
      EXPECT_TRUE(dir.Listing().empty());
    } else {
      EXPECT_EQ(test::ReadAll(path), c.after);
      EXPECT_EQ(dir.Listing(), std::vector<std::string>{"v.dat"});  // nothing kept is left behind
    }
    if (c.refuse && c.earlier) {
      EXPECT_NE(said.find("previous content"), std::string::npos) << said;
    }
  }
}

TEST(KeptFile, ARunThatWroteNothingLeavesTheFileAsItWas) {
  test::TempDir dir;
  const std::string path = dir.File("v.dat");
  WriteTextLines(path, {"old"});
  {
    KeptFile kept(path);
    ColumnFile abandoned(path);  // a stopped or failed run never commits
  }
  EXPECT_EQ(test::ReadAll(path), "old\r\n");
  EXPECT_EQ(dir.Listing(), std::vector<std::string>{"v.dat"});
}

}  // namespace
}  // namespace hhlab
