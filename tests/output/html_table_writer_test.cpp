#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "context/context.h"
#include "foundation/fonts.h"
#include "output/html_file.h"
#include "output/tag_executors.h"
#include "support/html_file_lines.h"
#include "output/table_records.h"
#include "output/table_writer.h"
#include "policies/alignments.h"
#include "support/table_writer_fixture.h"

namespace {

using V = VerticalAlignment;

// A plain cell of a record, written from its own text.
CellRecord PlainCell(int column, TextString& text, int alignment, V vAlignment, int width, int span) {
    CellRecord cell = Cell(column, text);
    cell.ownText = cell.plainMarkup = true;
    cell.configuredAlignment = alignment;
    cell.vAlignment = vAlignment;
    cell.width = width;
    cell.span = span;
    return cell;
}

class HtmlRowWriterTest : public RowWriterTest {
protected:
    std::vector<std::string> Write(const RowRecord& row) { return WriteWith(WriteHtmlRow, row); }
};

// Plain cells are written from their records alone: the start tag's
// attributes from the cell's width, spans and alignments.
TEST_F(HtmlRowWriterTest, PlainCellsAreWrittenFromTheirRecords) {
    struct Case {
        const char* what;
        bool header;
        int width, span, rowSpan, alignment;
        V vAlignment;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"a data cell", false, 0, 1, 1, 1, V::kNone, "    <TD>x</TD>"},
        {"centred", false, 0, 1, 1, 2, V::kNone, "    <TD ALIGN=\"CENTER\">x</TD>"},
        {"right, at the bottom", false, 0, 1, 1, 3, V::kBottom, "    <TD ALIGN=\"RIGHT\" VALIGN=\"BOTTOM\">x</TD>"},
        {"at the top", false, 0, 1, 1, 1, V::kTop, "    <TD VALIGN=\"TOP\">x</TD>"},
        {"in the middle", false, 0, 1, 1, 1, V::kCentre, "    <TD VALIGN=\"CENTER\">x</TD>"},
        {"a header cell is left-aligned and has no VALIGN", true, 0, 1, 1, 1, V::kBottom,
         "    <TH ALIGN=\"LEFT\">x</TH>"},
        {"a width", false, 120, 1, 1, 1, V::kNone, "    <TD WIDTH=120>x</TD>"},
        {"no width on a spanning cell", false, 120, 2, 1, 1, V::kNone, "    <TD COLSPAN=2>x</TD>"},
        {"a row span", false, 0, 1, 3, 2, V::kNone, "    <TD ROWSPAN=3 ALIGN=\"CENTER\">x</TD>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document.Clear();
        texts[0] = "x";
        RowRecord row;
        row.headerRow = c.header;
        CellRecord cell = PlainCell(0, texts[0], c.alignment, c.vAlignment, c.width, c.span);
        cell.rowSpan = c.rowSpan;
        row.cells.push_back(cell);
        EXPECT_EQ(Write(row), (std::vector<std::string>{"  <TR>", c.expected, "  </TR>"}));
        EXPECT_EQ(texts[0].str(), "x");  // a plain cell's text stays the cell's
    }
}

// The cells of a row share their start tag while their alignments do: a
// cell whose alignments differ from the cell's before it, in either
// direction, and texts around sixteen bytes in buffers with and without room
// to spare come out as each cell does in a row of its own.
TEST_F(HtmlRowWriterTest, PlainCellsOfARowComeOutAsEachOnItsOwn) {
    struct Case {
        int alignment;
        V vAlignment;
        bool onlySpacing;
        const char* text;
        bool roomy;  // the text's buffer has room for more
    };
    // clang-format off
    const std::vector<Case> cases = {
        {3, V::kNone, false, "12.50", true}, {3, V::kNone, false, "7", false}, {1, V::kNone, false, "Kofi", true},
        {2, V::kNone, false, "abcdefghijklmnop", true}, {2, V::kBottom, false, "abcdefghijklmnopq", true},
        {3, V::kBottom, false, "x", false}, {3, V::kBottom, true, "&nbsp;", true},
        {3, V::kBottom, false, "abcdefghijklmnop", false}, {3, V::kCentre, false, "y", true},
        {1, V::kTop, true, "&nbsp;", false}, {1, V::kTop, false, "z", true}};
    // clang-format on
    std::vector<TextString> cellTexts(cases.size());
    auto cellOf = [&](size_t i) {
        const Case& c = cases[i];
        if (c.roomy) cellTexts[i].Reserve(64);
        cellTexts[i] = c.text;
        CellRecord cell = PlainCell(static_cast<int>(i), cellTexts[i], c.alignment, c.vAlignment, 0, 1);
        cell.onlySpacing = c.onlySpacing;
        return cell;
    };
    for (const bool header : {false, true}) {
        SCOPED_TRACE(header ? "a header row" : "a data row");
        RowRecord row;
        row.headerRow = header;
        std::vector<std::string> alone = {"  <TR>"};
        for (size_t i = 0; i < cases.size(); ++i) {
            RowRecord single;
            single.headerRow = header;
            single.cells.push_back(cellOf(i));
            const std::vector<std::string> written = Write(single);
            ASSERT_EQ(written.size(), 3u);
            alone.push_back(written[1]);
            row.cells.push_back(cellOf(i));
        }
        alone.push_back("  </TR>");
        EXPECT_EQ(Write(row), alone);
    }
}

// A buffering HTML file writer's row tests: a context with the tag
// executors, in the output pass.
class HtmlRowWriterBufferTest : public testing::Test {
protected:
    void SetUp() override {
        InstallTagExecutors(context);
        set.SetContext(&context);
        context.documentState.outputPass = 1;
    }

    Context context;
    FC set;
    TableWriterScratch scratch;
};

// A buffering HTML file writer takes a row's short plain cells straight
// into its buffer; the row comes out as the same row's lines written one by
// one: cells around the longest short line, wider, spanning and empty
// cells among them, in a data row and a header row.
TEST_F(HtmlRowWriterBufferTest, RowsComeOutAsIfWrittenLineByLine) {
    struct Case {
        size_t length;
        int alignment = 1;
        V vAlignment = V::kNone;
        int width = 0, span = 1;
        bool onlySpacing = false;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {3}, {3, 3}, {110, 2, V::kTop}, {112, 3}, {113}, {114}, {116, 2}, {117}, {118, 1, V::kCentre}, {200},
        {5, 1, V::kNone, 120}, {7, 2, V::kNone, 0, 2}, {6, 3, V::kBottom, 0, 1, true}, {4, 3},
        {12, 3, V::kNone, 0, 1, true}};
    // clang-format on
    std::vector<TextString> texts(cases.size());
    for (const bool header : {false, true}) {
        SCOPED_TRACE(header ? "a header row" : "a data row");
        RowRecord row;
        row.headerRow = header;
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            std::string text = c.onlySpacing ? "&nbsp;" : std::string(c.length, static_cast<char>('a' + i % 26));
            if (!c.onlySpacing && c.length > 2) text[c.length / 2] = ' ';
            texts[i] = text.c_str();
            CellRecord cell = PlainCell(static_cast<int>(i), texts[i], c.alignment, c.vAlignment, c.width, c.span);
            cell.onlySpacing = c.onlySpacing;
            row.cells.push_back(cell);
        }
        RecordingDocument lines;
        RowWriterContext toLines{&set, &lines, scratch};
        WriteHtmlRow(row, toLines);
        ASSERT_EQ(lines.entries.size(), cases.size() + 2);

        auto run = [&](bool asRow) {
            return HtmlFileLines(set, [&](HTMLFile& writer) {
                RowWriterContext toFile{&set, &writer, scratch};
                for (int round = 0; round < 30; ++round) {
                    if (asRow)
                        WriteHtmlRow(row, toFile);
                    else
                        WriteRecorded(lines, set, writer);
                }
            });
        };
        const std::vector<std::string> lineByLine = run(false);
        ASSERT_GT(lineByLine.size(), 30 * cases.size());
        EXPECT_EQ(run(true), lineByLine);
    }
}

// A row of one short plain cell goes into the buffer of a buffering HTML
// file writer with one call for its three lines: rows of one cell of every
// length around the longest short line, of either vertical alignment, with
// and without a colour, a span or a text of their own, at every place in
// the buffer (a flush due before, within or after them), come out as their
// lines written one by one, in full and minimised HTML.
TEST_F(HtmlRowWriterBufferTest, OneCellRowsComeOutAsIfWrittenLineByLine) {
    struct Shape {
        std::string text;
        int alignment;
        V vAlignment, rowVAlignment;
        int span;
        bool header, ownText, coloured;
    };
    std::mt19937 random(58);
    std::vector<Shape> shapes(300);
    for (Shape& shape : shapes) {
        const size_t length = random() % 3 == 0 ? 100 + random() % 40 : random() % 24;
        shape.text = std::string(length, static_cast<char>('a' + random() % 26));
        if (length > 2) shape.text[length / 2] = ' ';
        shape.alignment = 1 + static_cast<int>(random() % 3);
        shape.vAlignment = VerticalAlignmentOfCode(static_cast<int>(random() % 4));
        shape.rowVAlignment = random() % 4 == 0 ? V::kTop : V::kNone;
        shape.span = random() % 10 == 0 ? 2 : 1;
        shape.header = random() % 5 == 0;
        shape.ownText = random() % 2 == 0;
        shape.coloured = random() % 10 == 0;
    }
    const TextString colour("#FFEEDD");
    for (const int minimise : {0, 1}) {
        SCOPED_TRACE(minimise ? "minimised" : "in full");
        set.SetInt(Pol::MinimiseHTMLFileSize, minimise);
        // A text taken over is emptied: each run writes rows of new texts.
        std::vector<TextString> texts(shapes.size());
        auto rowOf = [&](size_t i) {
            const Shape& shape = shapes[i];
            texts[i] = shape.text.c_str();
            RowRecord row;
            row.headerRow = shape.header;
            row.vAlignment = shape.rowVAlignment;
            if (shape.coloured) row.colour = &colour;
            CellRecord cell = PlainCell(0, texts[i], shape.alignment, shape.vAlignment, 0, shape.span);
            cell.ownText = shape.ownText;
            row.cells.push_back(cell);
            return row;
        };
        const std::vector<std::string> lineByLine = HtmlFileLines(set, [&](HTMLFile& writer) {
            for (size_t i = 0; i < shapes.size(); ++i) {
                RecordingDocument lines;
                RowWriterContext toLines{&set, &lines, scratch};
                WriteHtmlRow(rowOf(i), toLines);
                WriteRecorded(lines, set, writer);
            }
        });
        const std::vector<std::string> asRows = HtmlFileLines(set, [&](HTMLFile& writer) {
            RowWriterContext toFile{&set, &writer, scratch};
            for (size_t i = 0; i < shapes.size(); ++i) WriteHtmlRow(rowOf(i), toFile);
        });
        ASSERT_GE(lineByLine.size(), 3 * shapes.size());
        EXPECT_EQ(asRows, lineByLine);
    }
}

// The row's tag carries a data row's colour and the row's vertical
// alignment; minimised HTML has no indentation.
// The start tag of plain cells is kept from row to row: rows of the other
// kind, or written minimised otherwise, with cells of the same alignments,
// come out as each written with a start tag of its own.
TEST_F(HtmlRowWriterTest, PlainCellTagsKeptFromRowToRowFollowTheRowsKind) {
    struct Step {
        bool header;
        bool minimise;
        int cells;
    };
    const std::vector<Step> steps = {{false, false, 1}, {true, false, 1}, {false, false, 1}, {false, true, 1},
                                     {true, true, 2},   {true, false, 2}, {false, false, 2}, {false, true, 1}};
    for (int alignment : {1, 2, 3}) {
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << "alignment " << alignment << " header " << step.header << " minimise "
                                            << step.minimise << " cells " << step.cells);
            set.SetInt(Pol::MinimiseHTMLFileSize, step.minimise ? 1 : 0);
            RowRecord row;
            row.headerRow = step.header;
            for (int c = 0; c < step.cells; ++c) {
                texts[static_cast<size_t>(c)] = "x";
                row.cells.push_back(PlainCell(c, texts[static_cast<size_t>(c)], alignment, V::kNone, 0, 1));
            }
            const std::vector<std::string> kept = Write(row);
            const TableWriterScratch used = std::exchange(scratch, TableWriterScratch());
            EXPECT_EQ(Write(row), kept);
            scratch.plainStartTag = used.plainStartTag;
        }
    }
    set.SetInt(Pol::MinimiseHTMLFileSize, 0);
}

TEST_F(HtmlRowWriterTest, TheRowTagCarriesColourAndAlignment) {
    texts[0] = "x";
    RowRecord row;
    CellRecord cell = Cell(0, texts[0]);
    cell.ownText = cell.plainMarkup = true;
    row.cells.push_back(cell);
    const TextString colour("#F0F0F0");
    row.colour = &colour;
    row.vAlignment = V::kTop;
    EXPECT_EQ(Write(row),
              (std::vector<std::string>{"  <TR BGCOLOR=\"#F0F0F0\" VALIGN=\"TOP\">", "    <TD>x</TD>", "  </TR>"}));
    document.Clear();
    set.SetInt(Pol::MinimiseHTMLFileSize, 1);
    row.colour = nullptr;
    row.vAlignment = V::kNone;
    EXPECT_EQ(Write(row), (std::vector<std::string>{"<TR>", "<TD>x</TD>", "</TR>"}));
}

// Every other cell is written in full from its record: its stub cell and
// spacer cells in front, its start tag with the record's width, span and
// alignments, the gutter text in front of its text, and its text on one
// line when the record says the tidy passes would leave it so; else through
// the passes (which set a rule apart), strong in a header column, a rule
// without the line break in front of the end tag.  A hidden cell is not written, and each text not
// the cell's own is taken over.
TEST_F(HtmlRowWriterTest, OtherCellsAreWrittenInFullFromTheirRecords) {
    texts[0] = "12";
    texts[1] = "Total";
    texts[2] = "<HR>";
    texts[3] = "gone";
    const TextString stub("S"), gutter("$");
    RowRecord row;
    CellRecord laidOut = Cell(0, texts[0]);
    laidOut.stubWidth = 40;
    laidOut.stub = &stub;
    laidOut.vAlignment = V::kTop;
    laidOut.indentSteps = 2;
    laidOut.width = 100;
    laidOut.span = 3;
    laidOut.configuredAlignment = kAlignmentRight;
    laidOut.gutter = &gutter;
    laidOut.plainText = true;
    CellRecord strong = Cell(1, texts[1]);
    strong.strong = true;
    strong.headerColumn = true;
    strong.visibleColumns = 2;
    strong.width = 80;  // not written: the cell covers two visible columns
    CellRecord rule = Cell(2, texts[2]);
    rule.rule = true;
    CellRecord hidden = Cell(3, texts[3]);
    hidden.hidden = true;
    row.cells = {laidOut, strong, rule, hidden};
    EXPECT_EQ(Write(row),
              (std::vector<std::string>{"  <TR>", "    <TD WIDTH=40 VALIGN=\"TOP\">S</TD>",
                                        "    <TD WIDTH=15>&nbsp;</TD>", "    <TD WIDTH=15>&nbsp;</TD>",
                                        "    <TD WIDTH=100 COLSPAN=3 ALIGN=\"RIGHT\" VALIGN=\"TOP\">$&nbsp;12</TD>",
                                        "    <TD><STRONG>Total</STRONG></TD>", "    <TD>\n\n<HR></TD>", "  </TR>"}));
    for (const TextString& text : texts) EXPECT_EQ(text.str(), "");

    // In a header row: no vertical alignment on the stub cell, header cells
    // left-aligned; percentage widths of the row's base.
    texts[0] = "12";
    row.headerRow = true;
    row.percentWidths = true;
    row.percentBase = 300;
    row.cells = {laidOut};
    row.cells[0].configuredAlignment = kAlignmentLeft;
    EXPECT_EQ(Write(row), (std::vector<std::string>{
                              "  <TR>", "    <TH WIDTH=40>S</TH>", "    <TH WIDTH=\"5%\">&nbsp;</TH>",
                              "    <TH WIDTH=\"5%\">&nbsp;</TH>",
                              "    <TH WIDTH=\"33%\" COLSPAN=3 ALIGN=\"LEFT\">$&nbsp;12</TH>", "  </TR>"}));
}

// A cell's finish is facts in its record, never markup: the writer puts
// the extra leading's line breaks, the font opened and closed, the link and
// the mark of a cell that shows nothing around the cell's plain text, and
// formats its lines; where the lines were done before the cell's tags ran,
// only the font and the link are left to it.
TEST_F(HtmlRowWriterTest, ACellsFinishIsWrittenFromTheFactsOfItsRecord) {
    FontSpec font;
    font.faceName = "Arial";
    font.bold = 1;
    font.set = 1;
    const TextString anchor("toc_1");
    struct Case {
        const char* what;
        const char* text;
        int extraLeading = 0;
        bool empty = false;
        bool fontFacts = false;  // the font opened, and a bold one closed
        bool link = false;
        bool linesDone = false;
        std::vector<std::string> expected;  // the cell's lines
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"no finish", "x", 0, false, false, false, false, {"    <TD>x</TD>"}},
        {"leading of 20 points: two breaks", "x", 20, false, false, false, false, {"    <TD><BR>", "      <BR>", "      x</TD>"}},
        {"leading under 6 points: none", "x", 5, false, false, false, false, {"    <TD>x</TD>"}},
        {"shows nothing: the mark", "  ", 0, true, false, false, false, {"    <TD>&nbsp;</TD>"}},
        {"the font around the text", "x", 0, false, true, false, false,
         {"    <TD><FONT FACE=\"Arial\" SIZE=3 STYLE=\"font-size:12pt;\"><STRONG>x</STRONG></FONT></TD>"}},
        {"a link around the font", "x", 0, false, true, true, false,
         {"    <TD><A HREF=\"#toc_1\"><FONT FACE=\"Arial\" SIZE=3 STYLE=\"font-size:12pt;\"><STRONG>x</STRONG></FONT></A></TD>"}},
        {"lines done: no leading or mark of the writer's", "x", 20, true, false, true, true,
         {"    <TD><A HREF=\"#toc_1\">x</A></TD>"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        texts[0] = c.text;
        RowRecord row;
        row.userTable = true;
        CellRecord cell = Cell(0, texts[0]);
        cell.finish = true;
        cell.extraLeading = c.extraLeading;
        cell.empty = c.empty;
        cell.linesDone = c.linesDone;
        if (c.fontFacts) {
            cell.openFont = &font;
            cell.closeFont = FontEnd{.marked = true, .emphasis = true, .bold = true, .italic = false};
        }
        if (c.link) cell.link = &anchor;
        // The record holds no markup: its text is the cell's own.
        EXPECT_EQ(std::string(c.text).find_first_of("<&"), std::string::npos);
        row.cells = {cell};
        const std::vector<std::string> lines = Write(row);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end() - 1), c.expected);
    }
}

// A user table's row keeps its forms: a class or a colour, its own vertical
// alignment, a long tag's ">" on a line of its own; its plain cells are
// written from their records.
TEST_F(HtmlRowWriterTest, AUserTableRowKeepsItsForms) {
    texts[0] = "x";
    RowRecord row;
    row.userTable = true;
    row.rowClass = RowRecord::RowClass::kEven;
    row.vAlignment = V::kBottom;
    CellRecord cell = Cell(0, texts[0]);
    cell.plainMarkup = true;
    cell.configuredAlignment = kAlignmentCentre;
    row.cells.push_back(cell);
    EXPECT_EQ(Write(row), (std::vector<std::string>{"  <TR CLASS=\"EvenRow\" VALIGN=\"BOTTOM\">",
                                                    "    <TD ALIGN=\"CENTER\">x</TD>", "  </TR>"}));
    const TextString colour(std::string(120, 'a').c_str());
    row.colour = &colour;
    row.cells.clear();
    const std::vector<std::string> lines = Write(row);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], ">");
    EXPECT_EQ(lines[0].find("CLASS"), std::string::npos);
}

// A user table's row by its pieces and places: a piece of its definition
// (its places' edges and merges) writes nothing, the cells being laid out
// by their markup, and a place a cell written before covers has no cell.
TEST_F(HtmlRowWriterTest, AUserTableRowWritesNoDefinitionNorCoveredPlaces) {
    struct Case {
        const char* what;
        RowRecord::Piece piece;
        bool firstPiece;
        bool lastPiece;
        std::vector<std::string> expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"a whole row", RowRecord::Piece::kWhole, true, true,
         {"  <TR>", "    <TD>x</TD>", "    <TD>y</TD>", "  </TR>"}},
        {"its definition", RowRecord::Piece::kDefinition, true, true, {}},
        {"its first cells", RowRecord::Piece::kCells, true, false, {"  <TR>", "    <TD>x</TD>", "    <TD>y</TD>"}},
        {"its last cells", RowRecord::Piece::kCells, false, true, {"    <TD>x</TD>", "    <TD>y</TD>", "  </TR>"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        texts[0] = "x";
        texts[1] = "y";
        RowRecord row;
        row.userTable = true;
        row.piece = c.piece;
        row.firstPiece = c.firstPiece;
        row.lastPiece = c.lastPiece;
        for (const int column : {0, 2}) {
            CellRecord& cell = row.cells.emplace_back(Cell(column, texts[static_cast<size_t>(column / 2)]));
            cell.plainMarkup = true;
        }
        CellRecord covered;
        covered.column = 1;
        covered.merge = CellRecord::Merge::kContinued;
        covered.noText = true;
        covered.covered = true;
        row.cells.insert(row.cells.begin() + 1, covered);
        EXPECT_EQ(Write(row), c.expected);
    }
}

// The table's start: the comment naming where it comes from, a DIV around
// a table not aligned left, the border (a tagged table names its width
// first), spacing, padding and colours, the caption in the page's encoding
// and escaped; the end closes the DIV and says what ended.
TEST_F(RowWriterTest, TheTableStartsAndEndsAsItsRecordsSay) {
    HtmlTableWriter writer(&set, &document);
    TableStart start;
    start.source = TableSource::kDelimited;
    start.alignment = kAlignmentCentre;
    start.borderSize = 2;
    start.cellSpacing = 1;
    start.cellPadding = 3;
    start.width = " WIDTH=\"50%\"";
    const TextString caption("A & B");
    start.caption = &caption;
    writer.StartTable(start);
    EXPECT_EQ(document.Texts(),
              (std::vector<std::string>{"<!-- User-specified DELIMITED TABLE structure -->",
                                        "<DIV ALIGN=\"CENTER\"><TABLE ID=\"table_0\" BORDER=2 WIDTH=\"50%\" "
                                        "CELLSPACING=1 CELLPADDING=3>",
                                        "<CAPTION>A &amp; B</CAPTION>"}));
    document.Clear();
    start.source = TableSource::kTagged;
    start.alignment = kAlignmentLeft;
    start.borderSize = TableStart::kNoBorderAttribute;
    start.caption = nullptr;
    start.colours = " BGCOLOR=\"#FFFFFF\"";
    writer.StartTable(start);
    EXPECT_EQ(document.Texts(),
              (std::vector<std::string>{"<!-- User-specified TAGGED TABLE -->",
                                        "<TABLE ID=\"table_0\" WIDTH=\"50%\" CELLSPACING=1 CELLPADDING=3 "
                                        "BGCOLOR=\"#FFFFFF\">"}));
    document.Clear();
    TableEnd end;
    end.alignment = kAlignmentRight;
    writer.EndTable(end);
    EXPECT_EQ(document.Texts(), (std::vector<std::string>{
                                    "</TABLE></DIV>", "<!-- end of automatically detected TABLE structure -->"}));
}

}  // namespace
