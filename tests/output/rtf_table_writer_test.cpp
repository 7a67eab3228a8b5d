#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "context/context.h"
#include "context/style_set.h"
#include "foundation/fonts.h"
#include "output/rtf_file.h"
#include "output/table_records.h"
#include "output/table_writer.h"
#include "policies/alignments.h"
#include "support/table_writer_fixture.h"
#include "support/temp_folder.h"

namespace {

class RtfRowWriterTest : public RowWriterTest {
protected:
    // A row of two cells, "head" and "x", ending at 1000 and 2000 twips.
    RowRecord TwoCells() {
        texts[0] = "head";
        texts[1] = "x";
        RowRecord row;
        row.leftEdge = -108;
        CellRecord first = Cell(0, texts[0]);
        first.rightEdge = 1000;
        CellRecord second = Cell(1, texts[1]);
        second.rightEdge = 2000;
        row.cells = {first, second};
        return row;
    }
    std::vector<std::string> Write(const RowRecord& row) { return WriteWith(WriteRtfRow, row); }
    // The lines a real RTF file holds once the row is written through it
    // and flushed.
    StringList WriteThroughFile(const RowRecord& row) {
        StringList written;
        RTFFile file(set);
        file.outputList = &written;
        file.OpenForWrite("", 0, 0);
        file.fileStarted = 1;
        RowWriterContext out{&set, &file, scratch};
        WriteRtfRow(row, out);
        file.FlushBuffer(&set, &file, 1);
        return written;
    }
};

// The row definition: the offset, one edge per cell, rule borders from the
// lines around the row (none in Windows Help source).
TEST_F(RtfRowWriterTest, TheDefinitionHasAnEdgePerCellAndTheRuleBorders) {
    struct Case {
        const char* what;
        bool above, below, winHelp;
        const char* prefix;
    };
    const std::vector<Case> cases = {
        {"no rules", false, false, false, ""},
        {"a rule below", false, true, false, "\\clbrdrb\\brdrs"},
        {"rules above and below", true, true, false, "\\clbrdrb\\brdrs\\clbrdrt\\brdrs"},
        {"Windows Help source", true, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowRecord row = TwoCells();
        row.ruleAbove = c.above;
        row.ruleBelow = c.below;
        row.winHelp = c.winHelp;
        const std::vector<std::string> lines = Write(row);
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[0], "\\trowd \\trgaph108\\trleft-108");
        EXPECT_EQ(lines[1], std::string(c.prefix) + "\\cellx1000");
        EXPECT_EQ(lines[2], std::string(c.prefix) + "\\cellx2000");
        EXPECT_EQ(lines[6], "}\\nowidctlpar\\widctlpar\\intbl\\adjustright {\\row }");
    }
}

// The cells: their texts as the record gives them (the engine has run
// their tags), bold in header rows and columns, with the cell's alignment,
// the first cell kept with the next row unless the row is loose or the
// last; the merged end of a row is a blank.
TEST_F(RtfRowWriterTest, CellsAreBoldAlignedAndKeptAsTheRecordSays) {
    struct Case {
        const char* what;
        bool header, headerColumn, last, looseCells;
        int alignment;
        std::string first, second;
    };
    const std::vector<Case> cases = {
        {"a data row", false, false, false, false, 1, "\\keepn\\intbl head\\cell", "x\\cell"},
        {"a header row", true, false, false, false, 1, "{\\b \\keepn\\intbl head\\b0 \\cell}", "{\\b x\\b0 \\cell}"},
        {"a header column", false, true, false, false, 3, "{\\b \\qr \\keepn\\intbl head\\b0 \\cell}", "x\\cell"},
        {"the last row", false, false, true, false, 2, "{\\qc \\intbl head\\cell}", "x\\cell"},
        {"a large block", false, false, false, true, 1, "\\intbl head\\cell", "x\\cell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowRecord row = TwoCells();
        row.headerRow = c.header;
        row.lastLine = c.last;
        row.looseCells = c.looseCells;
        row.cells[0].headerColumn = c.headerColumn;
        row.cells[0].alignment = c.alignment;
        const std::vector<std::string> lines = Write(row);
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[4], c.first);
        EXPECT_EQ(lines[5], c.second);
    }

    RowRecord row = TwoCells();
    texts[0] = " ";
    texts[1] = "not written";
    row.headerRow = true;
    row.cells[1].merged = true;
    const std::vector<std::string> lines = Write(row);
    EXPECT_EQ(lines[4], "{\\b \\keepn\\intbl  \\b0 \\cell}");
    EXPECT_EQ(lines[5], " \\cell");
}

// The paragraph the cells are in: kept with the next row unless the row is
// loose; the last row of the block only closes the table's paragraph.
TEST_F(RtfRowWriterTest, TheParagraphIsKeptWithTheNextRowUnlessLoose) {
    RowRecord row = TwoCells();
    EXPECT_EQ(Write(row)[3].rfind("\\keepn\\widctlpar\\intbl\\adjustright", 0), 0u);
    row.loose = true;
    EXPECT_EQ(Write(row)[3].rfind("\\widctlpar\\intbl\\adjustright", 0), 0u);
    row.lastLine = true;
    EXPECT_EQ(Write(row)[3], "\\widctlpar\\intbl\\adjustright{");
}

// The rows of a table share their paragraph's start until what it is made
// of changes: the table font, the table style, a policy.
TEST_F(RtfRowWriterTest, TheParagraphStartFollowsTheTableFontAndStyle) {
    Context context;
    set.SetContext(&context);
    context.styleSet.SetDefaultFonts(&set);
    auto paragraph = [&] { return Write(TwoCells())[3]; };
    const std::string first = paragraph();
    EXPECT_EQ(paragraph(), first);
    FontSpec& font = context.styleSet.fonts[kStyleTable];
    font.size = 15;
    EXPECT_NE(paragraph().find("\\fs30"), std::string::npos) << paragraph();
    font.bold = 1;
    EXPECT_NE(paragraph().find("\\fs30\\b\\i0"), std::string::npos) << paragraph();
    context.styleSet.styles[kStyleTable].alignA = 0;
    context.styleSet.styles[kStyleTable].alignB = 0;
    EXPECT_NE(paragraph().find("\\qc"), std::string::npos) << paragraph();
    set.SetInt(Pol::InputJapanese, 1);
    EXPECT_NE(paragraph().find("\\dbch"), std::string::npos) << paragraph();
    set.SetInt(Pol::InputJapanese, 0);
    set.SetContext(nullptr);
}

// While a table's settings stand its rows keep the paragraph start their
// first row of each kind read; once the settings are read again, or the
// table ends, the next row reads it again.
TEST_F(RtfRowWriterTest, TheParagraphStartIsKeptWhileTheTableSettingsStand) {
    Context context;
    set.SetContext(&context);
    context.styleSet.SetDefaultFonts(&set);
    RtfTableWriter writer(&set, &document);
    auto paragraph = [&](bool loose) {
        document.Clear();
        RowRecord row = TwoCells();
        row.loose = loose;
        writer.WriteRow(row);
        return document.Texts()[3];
    };
    auto japanese = [](const std::string& line) { return line.find("\\dbch") != std::string::npos; };
    writer.RowSettingsRead();
    EXPECT_FALSE(japanese(paragraph(false)));
    set.SetInt(Pol::InputJapanese, 1);
    EXPECT_FALSE(japanese(paragraph(false))) << "kept while the settings stand";
    EXPECT_TRUE(japanese(paragraph(true))) << "a row of the other kind reads them";
    set.SetInt(Pol::InputJapanese, 0);
    writer.RowSettingsRead();
    EXPECT_FALSE(japanese(paragraph(true))) << "read again with the settings";
    set.SetInt(Pol::InputJapanese, 1);
    writer.RowSettingsEnd();
    EXPECT_TRUE(japanese(paragraph(true))) << "read by each row once the table ends";
    set.SetInt(Pol::InputJapanese, 0);
    EXPECT_FALSE(japanese(paragraph(true)));
    set.SetContext(nullptr);
}

// A cell that holds a large text (a whole block of lines) goes to the RTF
// file's buffer without a copy; the file's lines are those a copy makes.
TEST_F(RtfRowWriterTest, LargeCellsReachTheFileAsTheyAre) {
    Context context;
    set.SetContext(&context);
    context.documentState.rtfOutput = 1;
    const std::string large(RTFFile::kHandOverBytes, 'w');
    struct Case {
        const char* what;
        std::string first, second;
        bool header;
    };
    const std::vector<Case> cases = {
        {"a large first cell", large, "x", false},
        {"a large second cell", "head", large + "\\par y", false},
        {"large bold cells", large, large, true},
        {"cells just too short", large.substr(10), large.substr(5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowRecord row = TwoCells();
        texts[0] = c.first.c_str();
        texts[1] = c.second.c_str();
        row.headerRow = c.header;
        const std::vector<std::string> copied = Write(row);
        // The writer takes the records' texts over.
        texts[0] = c.first.c_str();
        texts[1] = c.second.c_str();
        const StringList written = WriteThroughFile(row);
        // The paragraph line (3) follows the file's paragraph state.
        ASSERT_EQ(written.count, static_cast<int>(copied.size()));
        for (size_t i = 0; i < copied.size(); ++i) {
            if (i == 3) continue;
            EXPECT_TRUE(written.TextAt(static_cast<int>(i)) == copied[i]) << i;
        }
    }
    set.SetContext(nullptr);
}

// Where the RTF file takes texts as they stand, a row's lines are gathered
// and handed over together: random rows (long ones handed over several
// times on the way, large cells, NUL bytes that end a line early) give the
// file the lines that writing them one by one gives.
TEST_F(RtfRowWriterTest, GatheredRowsGiveTheLinesWrittenOneByOne) {
    Context context;
    set.SetContext(&context);
    context.documentState.rtfOutput = 1;
    std::mt19937 random(58);
    const std::string pieces[] = {"w", "12.5", "{x}", "\\par ", " ", std::string("a\0b", 3), std::string(3000, 'v')};
    std::vector<TextString> cellTexts(40);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        RowRecord row;
        row.userTable = random() % 4 == 0;
        row.headerRow = random() % 3 == 0;
        row.lastLine = random() % 2 == 0;
        row.looseCells = random() % 3 == 0;
        row.leftEdge = -108;
        const size_t count = 1 + random() % cellTexts.size();
        std::vector<std::string> made(count);
        for (size_t c = 0; c < count; ++c) {
            for (size_t k = random() % 4; k > 0; --k) made[c] += pieces[random() % std::size(pieces)];
            if (round % 50 == 7 && c == 1) made[c] = std::string(RTFFile::kHandOverBytes, 'L');
            CellRecord cell = Cell(static_cast<int>(c), cellTexts[c]);
            cell.rightEdge = 500 * static_cast<int>(c + 1);
            cell.alignment = 1 + static_cast<int>(random() % 3);
            cell.headerColumn = random() % 5 == 0;
            cell.merged = !row.userTable && c + 1 == count && random() % 4 == 0;
            cell.fontSize = 10;
            cell.noText = row.userTable && random() % 5 == 0;
            row.cells.push_back(cell);
        }
        auto fill = [&] {
            for (size_t c = 0; c < count; ++c)
                cellTexts[c].AssignChars(made[c].data(), static_cast<int>(made[c].size()));
        };
        fill();
        const std::vector<std::string> oneByOne = Write(row);
        // The writer takes the records' texts over.
        fill();
        const StringList written = WriteThroughFile(row);
        // The paragraph line follows the file's paragraph state.
        const size_t paragraph = (row.userTable ? 2 : 1) + count;
        ASSERT_EQ(written.count, static_cast<int>(oneByOne.size()));
        for (size_t i = 0; i < oneByOne.size(); ++i) {
            if (i == paragraph && !row.userTable) continue;
            ASSERT_TRUE(written.TextAt(static_cast<int>(i)) == oneByOne[i]) << i;
        }
    }
    set.SetContext(nullptr);
}

// Rows of one cell are put in the gathered buffer with their fixed text
// kept from row to row; a run of them, changing what that text is made of
// from row to row (header rows, alignments, the block's last line, loose
// rows, rule lines around, the offset and edge, texts with forms of the
// tidy pass or a NUL byte), gives the lines written one by one.
TEST_F(RtfRowWriterTest, RowsOfOneCellGiveTheLinesWrittenOneByOne) {
    Context context;
    set.SetContext(&context);
    context.documentState.rtfOutput = 1;
    std::mt19937 random(58);
    const std::string texts[] = {"w", "two words", "x\\line", "y\\par", std::string("a\0b", 3), "", "{\\b w\\b0}"};
    std::vector<RowRecord> rows(300);
    std::vector<TextString> cellTexts(rows.size());
    std::vector<std::string> made(rows.size());
    // Each row as the one before, mostly, or with one thing changed.
    RowRecord like;
    like.leftEdge = -108;
    CellRecord likeCell;
    likeCell.rightEdge = 1608;
    for (size_t r = 0; r < rows.size(); ++r) {
        switch (random() % 24) {
            case 0: like.headerRow = !like.headerRow; break;
            case 1: like.lastLine = !like.lastLine; break;
            case 2: like.onlyLine = !like.onlyLine; break;
            case 3: like.loose = !like.loose; break;
            case 4: like.looseCells = !like.looseCells; break;
            case 5: like.ruleAbove = !like.ruleAbove; break;
            case 6: like.ruleBelow = !like.ruleBelow; break;
            case 7: like.leftEdge = like.leftEdge == 0 ? -108 : 0; break;
            case 8: likeCell.rightEdge = likeCell.rightEdge == 1608 ? 3000 : 1608; break;
            case 9: likeCell.alignment = 1 + static_cast<int>(random() % 3); break;
            case 10: likeCell.headerColumn = !likeCell.headerColumn; break;
            default: break;
        }
        rows[r] = like;
        made[r] = random() % 4 == 0 ? texts[random() % std::size(texts)] : "word";
        CellRecord cell = likeCell;
        cell.text = &cellTexts[r];
        rows[r].cells.push_back(cell);
    }
    auto fill = [&] {
        for (size_t r = 0; r < rows.size(); ++r)
            cellTexts[r].AssignChars(made[r].data(), static_cast<int>(made[r].size()));
    };
    // The file sets the styles the paragraph lines are read from.
    StringList written;
    {
        RTFFile file(set);
        fill();
        std::vector<std::string> oneByOne;
        for (const RowRecord& row : rows) {
            // Each line as the file's flush tidies it on its own.
            for (const std::string& line : Write(row)) {
                TextString tidied((line + "\n").c_str());
                RTF_TidyBuffer(&set, tidied);
                oneByOne.push_back(tidied.str().substr(0, static_cast<size_t>(tidied.length) - 1));
            }
        }
        fill();
        TableWriterScratch fileScratch;
        file.outputList = &written;
        file.OpenForWrite("", 0, 0);
        file.fileStarted = 1;
        RowWriterContext out{&set, &file, fileScratch};
        for (const RowRecord& row : rows) WriteRtfRow(row, out);
        file.FlushBuffer(&set, &file, 1);
        ASSERT_EQ(written.count, static_cast<int>(oneByOne.size()));
        for (size_t i = 0; i < oneByOne.size(); ++i)
            ASSERT_EQ(std::string(written.TextAt(static_cast<int>(i))), oneByOne[i]) << i;
    }
    set.SetContext(nullptr);
}

// Rows whose cells hold no form of the tidy pass reach the RTF file as
// plain lines, which its flush does not search; a cell that brings a form in
// ("\line" or "\par" before the "\cell", blanks or braces at a line end)
// is still tidied, in a file as in a list of lines (which is tidied line by
// line).
TEST_F(RtfRowWriterTest, RowsWithAndWithoutFormsAreTidiedAsOneByOne) {
    Context context;
    set.SetContext(&context);
    context.documentState.rtfOutput = 1;
    TempFolder temp("rtf_rows");
    ASSERT_TRUE(temp.Made());
    const std::string pieces[] = {"word", "12.5", "x\\line", "y\\par", "z  ", "{\\b w\\b0}", "a\nb  ", ""};
    std::mt19937 random(58);
    std::vector<std::vector<std::string>> rows(400);
    for (std::vector<std::string>& cells : rows) {
        cells.resize(1 + random() % 3);
        for (std::string& cell : cells) cell = random() % 4 == 0 ? pieces[random() % std::size(pieces)] : "w";
    }
    // The rows through an RTF file that lists its lines, or that writes them
    // to `path`; the file's text.
    auto writeRows = [&](const std::string& path) {
        StringList listed;
        {
            RTFFile file(set);
            if (path.empty()) file.outputList = &listed;
            if (!file.OpenForWrite(path.c_str(), 0, 0)) ADD_FAILURE() << path;
            file.fileStarted = 1;
            RowWriterContext out{&set, &file, scratch};
            std::vector<TextString> cellTexts(3);
            for (const std::vector<std::string>& cells : rows) {
                RowRecord row;
                row.leftEdge = -108;
                for (size_t c = 0; c < cells.size(); ++c) {
                    cellTexts[c] = cells[c].c_str();
                    CellRecord cell = Cell(static_cast<int>(c), cellTexts[c]);
                    cell.rightEdge = 1000 * static_cast<int>(c + 1);
                    row.cells.push_back(cell);
                }
                WriteRtfRow(row, out);
            }
            file.FlushBuffer(&set, &file, 1);
            file.TextFile::CloseAll();
        }
        std::string text;
        if (path.empty()) {
            for (int i = 0; i < listed.count; ++i) text += std::string(listed.TextAt(i)) + "\n";
        } else {
            std::ifstream stream(path, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(stream), {});
        }
        return text;
    };
    const std::string listed = writeRows("");
    const std::string filed = writeRows((temp / "rows.rtf").string());
    EXPECT_NE(listed.find("x\\cell"), std::string::npos);  // a form the tidy pass rewrote
    EXPECT_EQ(filed, listed);
    set.SetContext(nullptr);
}

// A user table's row in its own forms: a blank line first, the cells'
// merges and vertical alignment in the definition, a paragraph kept with
// the next row unless loose, each cell a group with its font size, bold and
// italic, its gutter text at a right tab or its alignment, and an empty
// place as a bare "\cell".
TEST_F(RtfRowWriterTest, AUserTableRowHasItsOwnForms) {
    texts[0] = "a";
    texts[1] = "12.5";
    texts[2] = "c";
    const TextString gutter("$");
    RowRecord row;
    row.userTable = true;
    row.indentLevel = 1;  // 360 twips less the cells' gap of 108
    row.rtfVAlignment = VerticalAlignment::kBottom;
    CellRecord first = Cell(0, texts[0]);
    first.edge = 50;
    first.merge = CellRecord::Merge::kFirst;
    first.fontSize = 10;
    first.bold = true;
    first.alignment = kAlignmentCentre;
    CellRecord second = Cell(1, texts[1]);
    second.edge = 100;
    second.fontSize = 9;
    second.italic = true;
    second.gutter = &gutter;
    second.gutterEnd = 35;
    CellRecord covered = Cell(2, texts[2]);
    covered.edge = 150;
    covered.merge = CellRecord::Merge::kContinued;
    covered.noText = true;
    covered.covered = true;
    row.cells = {first, second, covered};
    EXPECT_EQ(Write(row),
              (std::vector<std::string>{"", "\\trowd \\trgaph108\\trleft252", "\\clvmgf\\clvertalb\\cellx1252",
                                        "\\clvertalb\\cellx2252", "\\clvmrg\\clvertalb\\cellx3252",
                                        "\\keepn\\widctlpar\\intbl\\adjustright{", "{\\fs20 \\b \\qc a\\b0 \\cell}",
                                        "{\\fs18 \\i \\tqr\\tx670\\tx700$\\tab 12.5\\tab \\i0 \\cell}", "\\cell",
                                        "}\\nowidctlpar\\widctlpar\\intbl\\adjustright {\\row }"}));
    row.loose = true;
    EXPECT_EQ(Write(row)[5], "\\widctlpar\\intbl\\adjustright{");
    // A cell of a header row or a header column is bold whatever its font.
    first.bold = false;
    for (const bool headerRow : {false, true}) {
        row.headerRow = headerRow;
        first.headerColumn = !headerRow;
        row.cells = {first};
        const std::vector<std::string> lines = Write(row);
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[4], "{\\fs20 \\b \\qc a\\b0 \\cell}") << headerRow;
    }
}

// A user table's row edges from the facts of its record: the left edge at
// the table's margin (no farther left than the page's margin lets the
// cells' gap stand) or else at its list level, the cells' edges in points
// from it, kept within the farthest edge.
TEST_F(RtfRowWriterTest, AUserTableRowPlacesItsEdgesFromItsFacts) {
    int top = 0, bottom = 0, pageLeft = 0, right = 0;
    RTF_GetMargins(&set, &top, &bottom, &pageLeft, &right);
    struct Case {
        int tableMargin;
        int indentLevel;
        long edge;
        long left;
        long cell;
    };
    const long farLeft = 108 - pageLeft;
    const std::vector<Case> cases = {
        {0, 0, 100, -108, 1892},
        {0, 2, 10, 612, 812},
        {36, 3, 10, 720, 920},
        {-500, 0, 0, farLeft, farLeft},
        {0, 0, 1L << 40, -108, 1L << 30},
        {0, 0, -(1L << 40), -108, -(1L << 30)},
    };
    texts[0] = "a";
    for (const Case& c : cases) {
        RowRecord row;
        row.userTable = true;
        row.tableMargin = c.tableMargin;
        row.indentLevel = c.indentLevel;
        CellRecord cell = Cell(0, texts[0]);
        cell.edge = c.edge;
        cell.fontSize = 10;
        row.cells = {cell};
        const std::vector<std::string> lines = Write(row);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[1], "\\trowd \\trgaph108\\trleft" + std::to_string(c.left)) << c.tableMargin;
        EXPECT_EQ(lines[2], "\\cellx" + std::to_string(c.cell)) << c.edge;
    }
}

// The table's start writes the caption, when there is one, as a centred
// paragraph before the rows' group; the end closes the group.
TEST_F(RtfRowWriterTest, TheTableStartsWithItsCaptionAndGroup) {
    RtfTableWriter writer(&set, &document);
    TableStart start;
    writer.StartTable(start);
    EXPECT_EQ(document.Texts(), std::vector<std::string>{"{"});
    document.Clear();
    const TextString caption("Prices {2024}");
    start.caption = &caption;
    start.rtfGroup = false;
    writer.StartTable(start);
    const std::vector<std::string> lines = document.Texts();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("{", 0), 0u);
    EXPECT_NE(lines[0].find("\\keepn\\qc Prices \\{2024\\}\\par}"), std::string::npos) << lines[0];
    document.Clear();
    writer.EndTable(TableEnd());
    EXPECT_EQ(document.Texts(), std::vector<std::string>{"}"});
}

}  // namespace
