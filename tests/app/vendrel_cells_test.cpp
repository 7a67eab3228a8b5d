// What a table's cells say of themselves, through the real program: a
// cell's vertical alignment reaches its cell on every road a cell takes to
// the page, a link to a host written with a leading zero keeps its scheme
// and path, and a tag a cell cannot hold is reported once and for what it is.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

// How often `part` stands in `text`.
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A case's description as a test's name: its letters and digits.
std::string TestName(const char* what) {
    std::string name;
    for (const char* p = what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

struct Conversion {
    ProgramRun run;
    std::string document;  // the document written
};

// Converts `text` as t.txt (with the policy file `policies` when not empty)
// with the qualifiers `arguments`, in a folder of its own.
Conversion Convert(const std::string& text, const std::string& arguments, const std::string& policies = "",
                   const char* written = "t.html") {
    TempFolder folder("vendrel_cells");
    Conversion result;
    if (!folder.Made() || !WriteWhole(folder / "t.txt", text)) return result;
    std::string words = "t.txt " + arguments;
    if (!policies.empty()) {
        WriteWhole(folder / "p.pol", policies);
        words += " p.pol";
    }
    result.run = RunVendrel(folder.Path(), words);
    result.document = ReadWhole(folder / written);
    return result;
}

// ---------------------------------------------------------------------------
// A cell's vertical alignment

struct VAlignCase {
    const char* what;
    const char* text;  // the file
    const char* arguments;
    const char* cell;  // the cell's line in the page
    const char* message;  // what standard error says of it; empty: no TAG ERROR
};

// clang-format off
const VAlignCase kVAlignCases[] = {
    {"T", "Name    Note\nAnn     [[VALIGN T]]low\nBob     high\nCy      plain\n", "",
     "<TD VALIGN=\"TOP\">low</TD>", ""},
    {"TOP", "Name    Note\nAnn     [[VALIGN TOP]]low\nBob     high\nCy      plain\n", "",
     "<TD VALIGN=\"TOP\">low</TD>", ""},
    {"top", "Name    Note\nAnn     [[VALIGN top]]low\nBob     high\nCy      plain\n", "",
     "<TD VALIGN=\"TOP\">low</TD>", ""},
    {"B", "Name    Note\nAnn     [[VALIGN B]]low\nBob     high\nCy      plain\n", "",
     "<TD VALIGN=\"BOTTOM\">low</TD>", ""},
    {"bottom", "Name    Note\nAnn     [[VALIGN bottom]]low\nBob     high\nCy      plain\n", "",
     "<TD VALIGN=\"BOTTOM\">low</TD>", ""},
    {"C", "Name    Note\nAnn     [[VALIGN C]]low\nBob     high\nCy      plain\n", "",
     "<TD VALIGN=\"CENTER\">low</TD>", ""},
    {"CENTER", "Name    Note\nAnn     [[VALIGN CENTER]]low\nBob     high\nCy      plain\n", "",
     "<TD VALIGN=\"CENTER\">low</TD>", ""},
    {"centre", "Name    Note\nAnn     [[VALIGN centre]]low\nBob     high\nCy      plain\n", "",
     "<TD VALIGN=\"CENTER\">low</TD>", ""},
    {"middle is none of them", "Name    Note\nAnn     [[VALIGN middle]]low\nBob     high\nCy      plain\n", "",
     "<TD>low</TD>", "TAG ERROR: Invalid VALIGN tag in table cell: [[VALIGN middle]]"},
    {"no argument", "Name    Note\nAnn     [[VALIGN]]low\nBob     high\nCy      plain\n", "",
     "<TD>low</TD>", "TAG ERROR: Invalid VALIGN tag in table cell: [[VALIGN]]"},
    {"a duplicate: the second holds",
     "Name    Note\nAnn     [[VALIGN B]][[VALIGN T]]low\nBob     high\nCy      plain\n", "",
     "<TD VALIGN=\"TOP\">low</TD>", "TAG ERROR: Duplicate VALIGN tag in table cell: [[VALIGN T]]"},
    {"a cell with a link", "Name    Note\nAnn     [[VALIGN B]]see http://www.example.com/ now\nBob     high\n"
     "Cy      plain\n", "",
     "<TD VALIGN=\"BOTTOM\">see <A HREF=\"http://www.example.com/\">http://www.example.com/</A> now</TD>", ""},
    {"a cell with a line break", "Name    Note\nAnn     [[VALIGN C]]two[[BR]]lines\nBob     high\nCy      plain\n",
     "", "<TD VALIGN=\"CENTER\">two<BR>\nlines</TD>", ""},
    {"a cell of the first column", "Name               Note\nAnn[[VALIGN B]]    low\nBob                high\n"
     "Cy                 plain\n", "", "<TD VALIGN=\"BOTTOM\">Ann</TD>", ""},
    {"a header cell keeps its row's",
     "Name    [[VALIGN B]]Note\n----    ----\nAnn     low\nBob     high\nCy      plain\nDi      flat\n", "",
     "<TH ALIGN=\"LEFT\">Note</TH>", ""},
    {"rows of one cell", "Name\n[[VALIGN B]]low\n[[VALIGN C]]mid\nplain\n", "/COMMA",
     "<TD VALIGN=\"BOTTOM\">low</TD>\n</TR>\n<TR>\n<TD VALIGN=\"CENTER\">mid</TD>", ""},
    {"a delimited table", "Name,Note\nAnn,[[VALIGN B]]low\nBob,high\n", "/COMMA",
     "<TD VALIGN=\"BOTTOM\">low</TD>", ""},
    {"a user table's data row",
     "$_$_BEGIN_USER_TABLE\n$_$_NEW_ROW head\n$_$_NEW_CELL\nName\n$_$_NEW_CELL\nNote\n$_$_NEW_ROW\n"
     "$_$_NEW_CELL\nAnn\n$_$_NEW_CELL\n[[VALIGN B]]low\n$_$_NEW_ROW\n$_$_NEW_CELL\n[[VALIGN T]]Bob\n"
     "$_$_NEW_CELL\n[[VALIGN C]]high\n$_$_END_USER_TABLE\n", "",
     "<TD WIDTH=40>Ann</TD>\n<TD WIDTH=33 VALIGN=\"BOTTOM\">low</TD>\n</TR>\n<TR>\n"
     "<TD WIDTH=40 VALIGN=\"TOP\">Bob</TD>\n<TD WIDTH=33>high</TD>", ""},
};
// clang-format on

class VAlignTest : public testing::TestWithParam<VAlignCase> {};

TEST_P(VAlignTest, ReachesTheCell) {
    const VAlignCase& c = GetParam();
    const Conversion conversion = Convert(c.text, c.arguments);
    EXPECT_EQ(conversion.run.status, 0) << conversion.run.err;
    EXPECT_NE(conversion.document.find(c.cell), std::string::npos) << conversion.document;
    EXPECT_EQ(conversion.document.find("[[VALIGN"), std::string::npos) << conversion.document;
    if (*c.message) {
        EXPECT_EQ(Count(conversion.run.err, c.message), 1u) << conversion.run.err;
    } else {
        EXPECT_FALSE(conversion.run.ErrHas("TAG ERROR")) << conversion.run.err;
    }
}

void PrintTo(const VAlignCase& c, std::ostream* out) { *out << c.what; }

INSTANTIATE_TEST_SUITE_P(Forms, VAlignTest, testing::ValuesIn(kVAlignCases),
                         [](const testing::TestParamInfo<VAlignCase>& info) {
                             return TestName(info.param.what) + std::to_string(info.index);
                         });

// RTF gives a table found by its columns no vertical alignment of a cell:
// the tag is taken out of the cell without a word.
TEST(VAlignInRtfTest, IsTakenOutOfTheCell) {
    const Conversion conversion =
        Convert("Name    Age   Note\nAnn     31    [[VALIGN B]]low\nBob     45    high\nCy      27    plain\n",
                "/RTF", "", "t.rtf");
    EXPECT_EQ(conversion.run.status, 0) << conversion.run.err;
    EXPECT_NE(conversion.document.find("low\\cell"), std::string::npos) << conversion.document;
    EXPECT_EQ(conversion.document.find("VALIGN"), std::string::npos) << conversion.document;
    EXPECT_FALSE(conversion.run.ErrHas("TAG ERROR")) << conversion.run.err;
}

// ---------------------------------------------------------------------------
// A link to a host the recogniser corrects

struct HostCase {
    const char* what;
    const char* cell;
    const char* arguments;
    const char* written;  // the document's name
    const char* link;  // what the document holds
    const char* message;  // the message on standard error
};

// clang-format off
const HostCase kHostCases[] = {
    {"HTML, a leading zero", "see http://010.0.0.1/x.html now", "", "t.html",
     "<TD>see <A HREF=\"http://8.0.0.1/x.html\">http://8.0.0.1/x.html</A> now</TD>",
     "INFO: Using domain name \"8.0.0.1\" for \"http://010.0.0.1/x.html\""},
    {"HTML, a later part", "http://192.168.010.1/a.html?q=1", "", "t.html",
     "<A HREF=\"http://192.168.8.1/a.html?q=1\">http://192.168.8.1/a.html?q=1</A>",
     "INFO: Using domain name \"192.168.8.1\" for \"http://192.168.010.1/a.html?q=1\""},
    {"HTML, a user and a port", "http://me@010.0.0.1:8080/x.html", "", "t.html",
     "<A HREF=\"http://me@8.0.0.1:8080/x.html\">http://me@8.0.0.1:8080/x.html</A>",
     "INFO: Using domain name \"8.0.0.1\" for \"http://me@010.0.0.1:8080/x.html\""},
    {"HTML, percent escapes as before", "http://%77ww.example.com/a.html", "", "t.html",
     "<A HREF=\"http://www.example.com/a.html\">http://www.example.com/a.html</A>",
     "INFO: Using domain name \"http://www.example.com/a.html\" for \"http://%77ww.example.com/a.html\""},
    {"RTF, a leading zero", "see http://010.0.0.1/x.html now", "/RTF", "t.rtf",
     "HYPERLINK http://8.0.0.1/x.html }",
     "INFO: Using domain name \"8.0.0.1\" for \"http://010.0.0.1/x.html\""},
    {"RTF, the text shown", "see http://010.0.0.1/x.html now", "/RTF", "t.rtf",
     "\\fldrslt {\\cs32\\ul\\cf2\\fs20 http://8.0.0.1/x.html}}} now",
     "INFO: Using domain name \"8.0.0.1\" for \"http://010.0.0.1/x.html\""},
};
// clang-format on

class CorrectedHostTest : public testing::TestWithParam<HostCase> {};

// The link keeps its scheme, path and query with the corrected host, and
// the user is told once which host is used (in RTF a block of two columns
// is read twice, once to see whether it is a list).
TEST_P(CorrectedHostTest, KeepsTheAddress) {
    const HostCase& c = GetParam();
    const Conversion conversion =
        Convert(std::string("Name    Link\nA       ") + c.cell + "\nB       plain\n", c.arguments, "", c.written);
    EXPECT_EQ(conversion.run.status, 0) << conversion.run.err;
    EXPECT_NE(conversion.document.find(c.link), std::string::npos) << conversion.document;
    EXPECT_EQ(Count(conversion.run.err, c.message), 1u) << conversion.run.err;
}

void PrintTo(const HostCase& c, std::ostream* out) { *out << c.what; }

INSTANTIATE_TEST_SUITE_P(Links, CorrectedHostTest, testing::ValuesIn(kHostCases),
                         [](const testing::TestParamInfo<HostCase>& info) { return TestName(info.param.what); });

// The message is one of the analysis's notes: shown from the reporting
// level 5 up (the default), in running text as in a table, and once for
// each file of a run.
TEST(CorrectedHostMessageTest, IsShownAtItsLevel) {
    const std::string text =
        "The page http://010.0.0.1/x.html moved.\n\nName    Link\nA       http://010.0.0.1/x.html\n"
        "B       plain\n";
    const std::string message = "INFO: Using domain name \"8.0.0.1\" for \"http://010.0.0.1/x.html\"";
    for (const int level : {4, 5, 10}) {
        SCOPED_TRACE(level);
        const Conversion conversion = Convert(text, "", "Error reporting level : " + std::to_string(level) + "\n");
        EXPECT_EQ(conversion.run.status, 0) << conversion.run.err;
        EXPECT_EQ(Count(conversion.document, "<A HREF=\"http://8.0.0.1/x.html\">"), 2u) << conversion.document;
        EXPECT_EQ(Count(conversion.run.err, message), level >= 5 ? 1u : 0u) << conversion.run.err;
    }

    TempFolder folder("vendrel_cells");
    ASSERT_TRUE(folder.Made());
    ASSERT_TRUE(WriteWhole(folder / "a.txt", text));
    ASSERT_TRUE(WriteWhole(folder / "b.txt", text));
    const ProgramRun run = RunVendrel(folder.Path(), "a.txt b.txt");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.err, message), 2u) << run.err;
}

// ---------------------------------------------------------------------------
// A tag a cell cannot hold

// A STYLE tag in an RTF cell is refused, and not said to be stored; in
// HTML it goes as it goes from a line.
TEST(StyleInACellTest, IsRefusedInRtfWithoutBeingStored) {
    const std::string text =
        "Name    Age   Note\nAnn     31    [[STYLE x, y]]low\nBob     45    high\n"
        "Cy      27    plain\n";
    const Conversion rtf = Convert(text, "/RTF", "", "t.rtf");
    EXPECT_EQ(rtf.run.status, 0) << rtf.run.err;
    EXPECT_EQ(Count(rtf.run.err, "TAG ERROR: STYLE tag not valid in a table cell: [[STYLE x, y]]"), 1u)
        << rtf.run.err;
    EXPECT_FALSE(rtf.run.ErrHas("Storing style")) << rtf.run.err;
    EXPECT_NE(rtf.document.find("low\\cell"), std::string::npos) << rtf.document;

    const Conversion html = Convert(text, "");
    EXPECT_EQ(html.run.status, 0) << html.run.err;
    EXPECT_FALSE(html.run.ErrHas("STYLE")) << html.run.err;
    EXPECT_NE(html.document.find("<TD>low</TD>"), std::string::npos) << html.document;
}

}  // namespace
