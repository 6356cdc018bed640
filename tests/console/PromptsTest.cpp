/*
 * Checks the file lookup and the yes/no question that stand before a file is overwritten. The
 * lookup runs against real files, folders and links in a temporary directory. The question runs on
 * a scripted device, whose unread bytes show where reading stopped, and its box is read back from
 * the screen cells.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "console/HeadlessDevice.h"
#include "console/Prompts.h"
#include "support/ScreenProbe.h"
#include "support/TempDirectory.h"

namespace alg {
namespace {

using namespace std::string_literals;
using test::RunHasAttr;
using test::TempDirectory;
using test::TextAt;
using test::WriteFile;

TEST(FileExists, AnyExistingNameCounts) {
  TempDirectory dir;
  WriteFile("PLAIN.pad");
  WriteFile("LOCKED.pad");
  ::chmod("LOCKED.pad", 0444);
  std::filesystem::create_directory("FOLDER.pad");
  // The target is never created, so the name counts only if the link itself is looked at, not
  // followed.
  std::filesystem::create_symlink("nowhere", "DANGLING.pad");
  WriteFile("abcdefgh.pad");
  WriteFile("Two.pad");
  WriteFile("TWO.pad");
  const struct {
    // A std::string keeps the bytes after a zero; as a C string the last name would shrink to
    // PLAIN.pad, which exists.
    std::string name;
    bool exists;
  } cases[] = {
      {"PLAIN.pad", true},       {"LOCKED.pad", true},
      {"FOLDER.pad", true},      {"DANGLING.pad", true},
      {"MISSING.pad", false},    {"ABCDEFGH.PAD", true},  // letter case does not count
      {"plain.PAD", true},       {"Two.pad", true},
      {"two.pad", false},  // two in other cases: neither is meant
      {"NOFOLDER/X.pad", false}, {"", false},
      {"PLAIN.pad\0x"s, false},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExists(c.name), c.exists) << c.name;
}

TEST(ConfirmOverwrite, OnlySAnswersYes) {
  const struct {
    const char* name;
    std::string keys;
    bool yes;
    // Bytes after the answering key stay unread: "sN" leaves 1.
    std::size_t keysLeft;
  } cases[] = {
      {"S", "S", true, 0},
      {"s", "sN", true, 1},
      {"N", "N", false, 0},
      {"n", "ns", false, 1},
      {"Enter", "\r", false, 0},
      {"other keys ignored", "xY\x1b \0H\0Ps"s, true, 0},
      {"ESC is no answer", "\x1b\x1bn"s, false, 0},
      // An extended key's scan code is no letter: Delete (0, 83) is no S,
      // the keypad's + (0, 78) no N.
      {"Delete is no yes", "\0Sn"s, false, 0},
      {"keypad + is no no", "\0Ns"s, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDevice device(c.keys);
    Console con(device);
    ResetScreen(con.screen);
    EXPECT_EQ(ConfirmOverwrite(con, 23, 12, 57, 14, 2, "NUMEROS.RED"), c.yes);
    EXPECT_EQ(device.KeysLeft(), c.keysLeft);
  }
}

TEST(ConfirmOverwrite, UntitledBoxWithTheQuestionAndTheCursorHidden) {
  HeadlessDevice device("n");
  Console con(device);
  Screen& s = con.screen;
  ResetScreen(s);
  ConfirmOverwrite(con, 23, 12, 57, 14, 2, "NUMEROS.RED");
  EXPECT_EQ(
      TextAt(s, 23, 12, 35), "┌" + [] {
        std::string line;
        // The line character is several bytes in UTF-8, so it is appended 33 times: 35 columns
        // less two corners.
        for (int i = 0; i < 33; ++i) line += "─";
        return line;
      }() + "┐");
  EXPECT_EQ(TextAt(s, 23, 13, 35), "│ OVERWRITE NUMEROS.RED ? (S/N)   │");
  EXPECT_TRUE(RunHasAttr(s, 24, 13, 30, 0x1F));
  // The blank and the 29-character question fill columns 24 to 53; the remaining 54 to 56 are blue
  // on blue, which hides the cursor.
  EXPECT_TRUE(RunHasAttr(s, 54, 13, 3, 0x11));
  EXPECT_TRUE(RunHasAttr(s, 23, 12, 35, 0x1F));
  EXPECT_EQ(TextAt(s, 23, 14, 1), "└");
  EXPECT_EQ(s.attr, 0x11);
}

}  // namespace
}  // namespace alg
