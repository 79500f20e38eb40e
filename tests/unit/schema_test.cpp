// The schema file: what a good one loads as, and every broken rule refused
// with the number of the line that broke it.
#include "instructor/schema.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>

#include "support/temp_folder.hpp"

namespace vantorel::vli {
namespace {

TEST(Schema, GoodSchemaWithMixedCaseCommentsBlankLinesAndCrlfLoadsEveryStatement) {
  // Keywords are matched in any case, a tab separates words as a space does, and a line of spaces
  // counts as blank. The backslashes at the ends of the directories are ordinary characters.
  const std::string text =
      "# The demo application's pages\r\n"
      "PREFIX AB\r\n"
      "Disk   C:\\DATA\\    # page screens and help files\r\n"
      "rAm\tD:\\\r\n"
      "\r\n"
      "   \r\n"
      "TiTlE 1 76\r\n"
      "page 2 MAIN\r\n"
      "Field 1 5 20\r\n"
      "FIELD 21 133 0\r\n"
      "# a page without fields\r\n"
      "Page 9 X-_9\r\n";
  const base::Result<Schema, std::string> result = ParseSchema(text);
  ASSERT_TRUE(result) << result.error();
  const Schema& s = *result;
  EXPECT_EQ(s.prefix, "AB");
  EXPECT_EQ(s.disk, "C:\\DATA\\");
  EXPECT_EQ(s.ram, "D:\\");
  EXPECT_EQ(s.title_row, 1);
  EXPECT_EQ(s.title_column, 76);
  EXPECT_EQ(s.PageCount(), 2);
  // Only slots 2 and 9 have page statements; a slot left out stays empty instead of holding a page
  // without a title.
  for (int slot : {1, 3, 4, 5, 6, 7, 8}) EXPECT_FALSE(s.pages[slot - 1]) << "slot " << slot;

  ASSERT_TRUE(s.pages[1]);
  const SchemaPage& main = *s.pages[1];
  EXPECT_EQ(main.title, "MAIN");
  for (size_t j = 0; j < main.field_row.size(); ++j) {
    // Indexes 0 and 20 are fields 1 and 21, the first and last numbers a page can have. The others
    // keep zeros, and field_given is what tells them from a field whose row or column byte is 0.
    const bool given = j == 0 || j == 20;
    EXPECT_EQ(main.field_given[j], given) << "field " << j + 1;
    if (!given) {
      EXPECT_EQ(main.field_row[j], 0) << "field " << j + 1;
      EXPECT_EQ(main.field_column[j], 0) << "field " << j + 1;
    }
  }
  EXPECT_EQ(main.field_row[0], 5);
  EXPECT_EQ(main.field_column[0], 20);
  EXPECT_EQ(main.field_row[20], 133);  // bit 7 is the Instructor's flag, kept as given
  EXPECT_EQ(main.field_column[20], 0);

  ASSERT_TRUE(s.pages[8]);
  EXPECT_EQ(s.pages[8]->title, "X-_9");
  for (bool given : s.pages[8]->field_given) EXPECT_FALSE(given);
}

TEST(Schema, EmptyPrefixAndDirectoriesAndThirtyCharacterDirectoriesAreAccepted) {
  // Thirty characters is the longest directory accepted; the refusal table below tries 31.
  const std::string thirty(30, 'D');
  {
    // A keyword with nothing after it gives an empty value. Column 77 is the last one for a title:
    // four characters from there end in column 80, and 78 is refused below.
    const base::Result<Schema, std::string> result =
        ParseSchema("prefix\ndisk\nram\ntitle 50 77\n");
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->prefix, "");
    EXPECT_EQ(result->disk, "");
    EXPECT_EQ(result->ram, "");
    EXPECT_EQ(result->PageCount(), 0);
  }
  {
    const base::Result<Schema, std::string> result =
        ParseSchema("disk " + thirty + "\nram " + thirty + "\ntitle 1 1\n");
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->disk, thirty);
    EXPECT_EQ(result->ram, thirty);
  }
}

// One broken schema: the text to parse, the line, counted from 1, that must be blamed, and words
// the message must contain.
struct BadSchema {
  const char* name;
  std::string text;
  int line;
  const char* rule;  // a part of the message that names the rule
};

// GoogleTest finds this function through the argument's namespace and prints the name; without it
// a failure would show the struct as raw bytes.
void PrintTo(const BadSchema& bad, std::ostream* os) {
  *os << bad.name;
}

class SchemaRefusal : public testing::TestWithParam<BadSchema> {};

TEST_P(SchemaRefusal, IsRefusedWithItsLineNumberAndNothingLoaded) {
  const BadSchema& bad = GetParam();
  const base::Result<Schema, std::string> result = ParseSchema(bad.text);
  ASSERT_FALSE(result);
  const std::string prefix = "line " + std::to_string(bad.line) + ": ";
  EXPECT_EQ(result.error().rfind(prefix, 0), 0u) << result.error();
  EXPECT_NE(result.error().find(bad.rule), std::string::npos) << result.error();
}

// One character more than a directory may have.
const std::string kThirtyOne(31, 'D');

// Several rows put the title after the broken line, which must be blamed all the same. "# " and
// 999 letters make 1001 bytes. In NulInDisk nine characters precede the NUL, so it is character
// 10; it is built apart because a literal turned into a string stops at its first NUL. The C1
// literal is split because "\x9b2" would read the 2 as a further hex digit. The names become test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, SchemaRefusal,
    testing::Values(
        BadSchema{"UnknownKeyword", "title 1 76\npage 1 MAIN\npages 2 HELP\n", 3,
                  "unknown statement 'pages'"},
        BadSchema{"SlotZero", "title 1 76\n# none\npage 0 MAIN\n", 3, "slot must be"},
        BadSchema{"SlotTen", "title 1 76\npage 10 MAIN\n", 2, "slot must be"},
        BadSchema{"FieldTwentyTwo", "title 1 76\npage 1 MAIN\nfield 21 1 1\nfield 22 1 1\n", 4,
                  "field number"},
        BadSchema{"FieldZero", "page 1 MAIN\nfield 0 1 1\ntitle 1 76\n", 2, "field number"},
        BadSchema{"FieldRowByteOver255", "page 1 MAIN\nfield 1 256 1\ntitle 1 76\n", 2, "0 to 255"},
        BadSchema{"TitleOfFiveCharacters", "title 1 76\npage 1 MAINS\n", 2, "1 to 4 characters"},
        BadSchema{"TitleInLowerCase", "title 1 76\npage 1 Main\n", 2, "A-Z, 0-9, - and _"},
        BadSchema{"TitleWithAStar", "title 1 76\npage 1 A*B\n", 2, "A-Z, 0-9, - and _"},
        BadSchema{"PrefixInLowerCase", "prefix ab\ntitle 1 76\n", 1, "A-Z, 0-9, - and _"},
        BadSchema{"DiskOf31Characters", "title 1 76\ndisk " + kThirtyOne + "\n", 2, "at most 30"},
        BadSchema{"RamOf31Characters", "title 1 76\n\nram " + kThirtyOne + "\n", 3, "at most 30"},
        BadSchema{"FieldBeforeAnyPage", "title 1 76\nfield 1 5 20\npage 1 MAIN\n", 2,
                  "before any page"},
        BadSchema{"DuplicatePageSlot", "title 1 76\npage 1 MAIN\nfield 1 1 1\npage 1 HELP\n", 4,
                  "given twice"},
        BadSchema{"TitleColumnPastTheScreen", "title 1 78\n", 1, "title column"},
        BadSchema{"LineCountedThroughCrlfAndComments",
                  "# pages\r\ntitle 1 76\r\n\r\npage 1 MAIN # first\r\nfield 1 x 3\r\n", 5,
                  "0 to 255"},
        BadSchema{"FieldAtRowAndColumnZero", "title 1 76\npage 1 MAIN\nfield 3 0 0\n", 3,
                  "field 3 at row byte 0 and column byte 0 would be no field"},
        BadSchema{"LineOf1001Bytes", "title 1 76\n# " + std::string(999, 'c') + "\n", 2,
                  "the line has 1001 bytes; at most 1000"},
        BadSchema{"NulInDisk", "title 1 76\ndisk C:\\D" + std::string(1, '\0') + "X\n", 2,
                  "character 10 (\\x00) is a control character"},
        BadSchema{"EscapeSequenceInRam", "title 1 76\nram \x1b]0;owned\x07\n", 2,
                  "(\\x1B) is a control character"},
        BadSchema{"DelInDisk", "disk C:\\\x7f\ntitle 1 76\n", 1, "(\\x7F) is a control character"},
        BadSchema{"C1ControlInDisk",
                  "disk C:\\\xc2\x9b"
                  "2J\ntitle 1 76\n",
                  1, "(\\xC2\\x9B) is a control character"},
        BadSchema{"LoneC1ByteInRam", "ram D:\\\x9b\ntitle 1 76\n", 1, "(\\x9B) is not UTF-8"},
        BadSchema{"ControlInAComment", "title 1 76 # \x1b[2J\n", 1, "is a control character"},
        BadSchema{"VerticalTabBetweenWords", "title\v1 76\n", 1, "is a control character"},
        BadSchema{"CarriageReturnInsideALine", "disk C:\\\rD:\\\ntitle 1 76\n", 1,
                  "is a control character"}),
    [](const testing::TestParamInfo<BadSchema>& info) { return std::string(info.param.name); });

TEST(Schema, LinesOf1000BytesUtf8DirectoriesAndFieldsWithOneZeroByteAreAccepted) {
  // "# " and 998 letters make exactly 1000 bytes. The second copy ends in CR LF, which shows that
  // the CR is not counted in the length.
  const std::string comment = "# " + std::string(998, 'c');
  const base::Result<Schema, std::string> result =
      ParseSchema(comment + "\n" + comment + "\r\n" +
                  "title 1 76\ndisk C:\\\xc3\x9c\\\npage 1 MAIN\n"
                  "field 1 0 7\nfield 2 7 0\nfield 3 128 0\n");
  ASSERT_TRUE(result) << result.error();
  // The two bytes C3 9C are one UTF-8 character above the control range, and they are stored
  // unchanged.
  EXPECT_EQ(result->disk, "C:\\\xc3\x9c\\");
  ASSERT_TRUE(result->pages[0]);
  const SchemaPage& page = *result->pages[0];
  // A field may have one zero byte, on either side; only zero in both is refused, as the table
  // above shows. The third field has bit 7 set, so its row byte is 128 and not zero.
  EXPECT_EQ(page.field_row[0], 0);
  EXPECT_EQ(page.field_column[0], 7);
  EXPECT_EQ(page.field_row[1], 7);
  EXPECT_EQ(page.field_column[1], 0);
  EXPECT_EQ(page.field_row[2], 128);  // row 0 with the Instructor's flag
  EXPECT_EQ(page.field_column[2], 0);
}

// A refusal quotes a word of the schema: however long the word, the message
// stays short enough to read.
TEST(Schema, RefusalQuotesAtMost40CharactersOfAWord) {
  // At 900 characters the word still fits in a line of 1000 bytes, so the refusal comes from the
  // rule for that word. The 100 KB case is the one that breaks the length rule.
  const std::string long_word(900, 'X');
  struct Case {
    const char* name;
    std::string text;
    int line;
  };
  const Case table[] = {
      {"unknown statement", long_word + "\ntitle 1 76\n", 1},
      {"page title", "title 1 76\npage 1 " + long_word + "\n", 2},
      {"prefix", "prefix " + long_word + "\ntitle 1 76\n", 1},
      {"disk directory", "title 1 76\ndisk " + long_word + "\n", 2},
      {"line of 100 KB", "title 1 76\n" + std::string(100 * 1000, 'X') + "\n", 2},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    const base::Result<Schema, std::string> result = ParseSchema(c.text);
    ASSERT_FALSE(result);
    const std::string& message = result.error();
    EXPECT_EQ(message.rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
        << message.substr(0, 200);
    // The bound holds for the whole message, with the line number and the rule's own words.
    EXPECT_LT(message.size(), 200u) << message.substr(0, 200);
    // Forty-one X in a row could only come from a quote longer than 40 characters.
    EXPECT_EQ(message.find(std::string(41, 'X')), std::string::npos) << message.substr(0, 200);
  }
}

TEST(Schema, RefusalCutsAWordOfManyByteCharactersBetweenCharacters) {
  std::string word;
  // Each character takes two bytes, so 300 of them make a line of 600 bytes, which is within the
  // length limit.
  for (int i = 0; i < 300; ++i) word += "\xc3\xa9";  // é
  const base::Result<Schema, std::string> result = ParseSchema("title 1 76\n" + word + "\n");
  ASSERT_FALSE(result);
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "\xc3\xa9";
  // Forty characters are 80 bytes here. A cut counted in bytes would keep only 20 characters, and
  // one at an odd byte would leave half a character; the dots mark that the word went on.
  EXPECT_NE(result.error().find("'" + forty + "...'"), std::string::npos) << result.error();
}

TEST(Schema, RefusalOfAControlCharacterShowsItEscaped) {
  const base::Result<Schema, std::string> result =
      ParseSchema("title 1 76\nram \x1b]0;owned\x07\n");
  ASSERT_FALSE(result);
  for (const char c : result.error()) {
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise be negative
    // and pass for a control character.
    EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
        << "raw control byte " << static_cast<int>(c) << " in: " << result.error();
  }
  // Having no raw control byte is not enough, since dropping the character would pass too; the
  // escape must be readable in the message.
  EXPECT_NE(result.error().find("\\x1B"), std::string::npos) << result.error();
}

TEST(Schema, WithoutTitleStatementIsRefused) {
  const base::Result<Schema, std::string> result =
      ParseSchema("prefix AB\npage 1 MAIN\nfield 1 5 20\n");
  ASSERT_FALSE(result);
  // A statement that is absent has no line to blame, so the test looks for the reason and asks for
  // no line number.
  EXPECT_NE(result.error().find("no title statement"), std::string::npos) << result.error();
}

TEST(Schema, LoadSchemaFileReadsTheFileAndRefusesAMissingOne) {
  const test::TempFolder folder("vli-schema");
  const std::string path = folder / "app.sch";
  {
    // The stream closes at the end of the inner scope, so the loader finds the complete file.
    std::ofstream out(path, std::ios::binary);
    out << "title 2 3\npage 4 EDIT\nfield 2 7 9\n";
  }
  const base::Result<Schema, std::string> loaded = LoadSchemaFile(path);
  ASSERT_TRUE(loaded) << loaded.error();
  ASSERT_TRUE(loaded->pages[3]);
  EXPECT_EQ(loaded->pages[3]->title, "EDIT");
  // Field 2 of page 4 is at index 1 of pages[3].
  EXPECT_EQ(loaded->pages[3]->field_row[1], 7);

  const base::Result<Schema, std::string> missing = LoadSchemaFile(folder / "none");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("cannot read"), std::string::npos) << missing.error();
}

// One MiB of lines: a title statement, then comments up to `size` bytes.
std::string SchemaOfSize(size_t size) {
  // The title statement takes 11 bytes. Each full comment line takes 100: two for "# ", 97 letters
  // and the newline.
  std::string text = "title 1 76\n";
  const std::string comment = std::string("# ").append(97, 'c').append("\n");
  while (text.size() + comment.size() < size) text += comment;
  // The loop stops with 1 to 100 bytes still to fill, and the # makes them a comment. For 1048576
  // bytes, 10485 lines bring the text to 1048511, leaving 65: the # and 64 letters. The size asked
  // for must be larger than the title line, or the subtraction below would wrap around.
  text += '#';
  text.append(size - text.size(), 'c');
  return text;
}

TEST(Schema, LoadSchemaFileTakesOneMebibyteAndRefusesAFolderOrALargerFile) {
  const test::TempFolder folder("vli-schema");
  constexpr size_t kMebibyte = 1024 * 1024;
  const std::string whole = folder / "whole.sch";
  // The temporary stream is closed at the end of the statement, so the file is complete before it
  // is loaded. Exactly one mebibyte must still be accepted, and all its lines are short enough
  // that size is the only limit tried.
  std::ofstream(whole, std::ios::binary) << SchemaOfSize(kMebibyte);
  const base::Result<Schema, std::string> loaded = LoadSchemaFile(whole);
  EXPECT_TRUE(loaded) << loaded.error();

  const std::string larger = folder / "larger.sch";
  std::ofstream(larger, std::ios::binary) << SchemaOfSize(2 * kMebibyte);
  struct Case {
    const char* name;
    std::string path;
    const char* reason;
  };
  // Both paths exist, so a plain "cannot read" would mislead; each must be refused with its own
  // reason.
  for (const Case& c : {Case{"folder", folder.path(), "is a folder, not a schema file"},
                        Case{"two MiB", larger, "is larger than a schema file may be"}}) {
    SCOPED_TRACE(c.name);
    const base::Result<Schema, std::string> refused = LoadSchemaFile(c.path);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find(c.reason), std::string::npos) << refused.error();
  }
}

TEST(Schema, LoadSchemaFileGivesTheReasonAFileCannotBeRead) {
  // Permission bits do not stop root from reading, so the refusal expected below could not happen.
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000 all the same";
  const test::TempFolder folder("vli-schema");
  const std::string path = folder / "locked.sch";
  std::ofstream(path, std::ios::binary) << "title 1 76\n";
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  const base::Result<Schema, std::string> refused = LoadSchemaFile(path);
  ASSERT_FALSE(refused);
  // The expected text is taken from strerror, so the test does not depend on how the C library
  // words the error.
  EXPECT_NE(
      refused.error().find(std::string("cannot read the schema file: ") + std::strerror(EACCES)),
      std::string::npos)
      << refused.error();
}

}  // namespace
}  // namespace vantorel::vli
