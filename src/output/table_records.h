// The table records: a table as its writers take it (table_writer.h).  The
// table engine fills them: the start of a table from what it decided before
// the first markup, one row record as each row ends (from the assembled
// cells, the lines around the row and the table's decision), and the end.
// A writer reads nothing of the engine but the records.  Rows are written as
// they end: a record holds one row, and its cells' texts stay in the
// engine's cells or scratch texts (a cell may hold a whole block).
#pragma once

#include <vector>

#include "foundation/text_string.h"
#include "output/font_markup.h"
#include "policies/alignments.h"

class FontSpec;

// Where a table comes from: the comments around it say so.
enum class TableSource {
    kDetected,  // found by its columns
    kUser,  // a table block the user marked as a table
    kDelimited,  // a delimited table
    kTextBlock,  // a text block written as a table
    kTagged,  // marked with NEW_ROW and NEW_CELL lines (no comment at its start)
};

// The start of a table, as decided before its first markup.
struct TableStart {
    // No BORDER attribute at all (a names-and-values list).
    static constexpr int kNoBorderAttribute = -1;

    TableSource source = TableSource::kDetected;
    // 1 left, 2 centre, 3 right: the start's (the end asks again, as a
    // policy line inside the table may change the configuration's).
    int alignment = 1;
    int borderSize = 0;  // written as BORDER=; kNoBorderAttribute: not written
    bool bordered = false;  // a border is drawn
    int cellSpacing = 0;
    int cellPadding = 4;
    TextString width;  // the WIDTH attribute, or empty
    TextString colours;  // the BGCOLOR and BORDERCOLOR attributes, or empty
    // The caption as kept (null or empty: none); HTML writes it in the
    // page's encoding, RTF as a paragraph of its own before the rows.
    const TextString* caption = nullptr;
    bool htmlComment = true;  // HTML: the comment naming the structure comes first
    bool rtfGroup = true;  // RTF: the rows are in a group of their own ("{" after the caption)
    // A user table: the list level it stands at, set before it where the
    // format indents by list level (-1: the text's level stays).
    int listLevel = -1;
    // A user table without a configuration: the comment naming the
    // structure alone (HTML).
    bool commentOnly = false;
    // A user table set in a landscape section of its own (the page's size
    // turned), opened before it (RTF).
    bool landscape = false;
};

// Where the text goes on after a user table and the text written after it:
// at the list level it stood at (-1: as it is), inside its list item when
// it stood in one; a landscape section the table was set in is closed.
struct AfterTable {
    int listLevel = -1;
    bool inListItem = false;
    bool landscape = false;
};

// A table of this many lines or more is written with its rows free to
// break across pages: it is not kept together on one page.
inline constexpr int kLooseTableLines = 40;

// The end of a table.
struct TableEnd {
    TableSource source = TableSource::kDetected;
    int alignment = 1;  // as the table's end asks it
    bool rtfGroup = true;  // RTF: closes the rows' group
};

// One written cell of a row: a cell spanning n columns stands for the n
// columns it covers.
struct CellRecord {
    int column = 0;  // the cell's first column, from 0
    int span = 1;  // columns covered (a merged filler: the rest of the row); HTML: the COLSPAN
    int rowSpan = 1;
    int alignment = 1;  // the cell's own: 1 left, 2 centre, 3 right
    // The alignment the table's configuration gives the cell (its cell
    // alignment, a laid-out column's) when it gives one, else the cell's
    // own; the writers that lay cells out by markup write it.
    int configuredAlignment = 1;
    // HTML: the cell's vertical alignment (a VERTICAL_ALIGNMENT tag's, a
    // laid-out column's, a VALIGN tag's), none when the row's says it
    // already.
    VerticalAlignment vAlignment = VerticalAlignment::kNone;
    // HTML: the width (a laid-out column's, less the indent positions in
    // front of it; the first column's share of the page in a
    // names-and-values list), else 0.
    int width = 0;
    int visibleColumns = 1;  // HTML: the visible columns the cell covers (a width is written for one)
    long rightEdge = 0;  // RTF: the cell's right edge, in twips from the margin
    // A user table's cell: its right edge from the row's left edge, in the
    // writer's measure of column widths (points where cells are placed by
    // their edges).
    long edge = 0;
    const FontSpec* font = nullptr;
    // HTML: the gutter and stub texts of a laid-out column, formatted for
    // the cell (null: none).
    const TextString* gutter = nullptr;
    const TextString* stub = nullptr;
    int stubWidth = -1;  // HTML: a laid-out column's stub cell's width; -1: no stub cell
    int indentSteps = 0;  // HTML: spacer cells in front of the cell, one per indent position
    // The text as converted for the output format, the cell's tags carried
    // out; a writer that does not keep it as it is (ownText) takes it over
    // and leaves the cell empty.
    TextString* text = nullptr;
    // HTML: the text is finished by the writer (finish), from the facts
    // below: in front of it the line breaks of its extra leading (one for
    // each 12 points from 6) and the cell's font opened, after it the font
    // its tags left current closed, around it its link; a cell that shows
    // nothing gets the empty-cell mark, and the lines are formatted.  Where
    // the policies put the font markup around the empty-cell mark, the
    // leading, the mark and the line formatting went into the text before
    // its tags ran (linesDone): only the font and the link are left.
    bool finish = false;
    bool linesDone = false;
    int extraLeading = 0;  // points
    bool empty = false;  // the cell shows nothing
    const FontSpec* openFont = nullptr;  // the font opened in front of the text; null: none
    FontEnd closeFont;  // the font closed after the text (marked: closed)
    const TextString* link = nullptr;  // the anchor the text links to; null: none
    bool headerColumn = false;  // the column is a header column
    bool merged = false;  // the empty cells that end the row, written as one
    bool hidden = false;  // HTML: a hidden laid-out column: not written
    bool ownText = false;  // HTML: the text is written from the cell as it stands (a plain text)
    bool plainMarkup = false;  // HTML: written as start tag, text and end tag
    // HTML: the text is the "&nbsp;" of an empty cell, or holds nothing but
    // spacing: its start tag has no horizontal alignment.
    bool onlySpacing = false;
    bool rule = false;  // HTML: the cell holds a rule ("<HR")
    bool drawnRule = false;  // HTML: the text is a rule line, written as "<HR>"
    // HTML: the text is one the tidy passes leave as it is: it is written on
    // one line, without the passes (a finished text is looked at once it is
    // finished).
    bool plainText = false;
    bool strong = false;  // HTML: a header column's cell in a data row, written strong
    // RTF, a user table's cell: its font's size in points (0: the table
    // row's form, without one), bold and italic (a header row's or header
    // column's cell is bold too), and where its gutter text ends, in points
    // from the cell's left edge.
    int fontSize = 0;
    bool bold = false;
    bool italic = false;
    int gutterEnd = 0;
    // A user table's place of a row: the cell merges with the one above
    // (kContinued) or starts such a merge (kFirst); a place without a cell
    // of its own holds no text (noText), and one a cell written before it
    // covers (from a row above, or one another cell cut into) is covered: a
    // format that spans cells by markup writes nothing for it.
    enum class Merge { kNone, kFirst, kContinued };
    Merge merge = Merge::kNone;
    bool noText = false;
    bool covered = false;
};

// One row, as it ended.
struct RowRecord {
    int closingLine = 0;  // the block line that closed the row
    bool headerRow = false;
    bool lastLine = false;  // the row closes the block's last line
    bool onlyLine = false;  // the block is one line
    // RTF: the row is not kept with the next (a short or large block, or
    // Windows Help source).
    bool loose = false;
    // RTF: rows of a large block or of Windows Help source have no keep on
    // their first cell either.
    bool looseCells = false;
    bool winHelp = false;
    bool ruleAbove = false;  // a rule line stands above the row (RTF cell borders)
    bool ruleBelow = false;  // a rule line stands below it
    // HTML: the row's vertical alignment: in a table found by its columns
    // top when its cells differ in height (else none), in a user table its
    // own.
    VerticalAlignment vAlignment = VerticalAlignment::kNone;
    long leftEdge = 0;  // the left edge of the row, in twips from the margin (the cells' edges start there)
    // A user table's row: its left edge is named by what sets it, the
    // table's margin (points; 0: none) or else the list level the table
    // stands at; its cells' edges are measured from it (CellRecord::edge).
    int tableMargin = 0;
    int indentLevel = 0;
    const TextString* colour = nullptr;  // HTML: a data row's colour, or null
    bool percentWidths = false;  // HTML: cell widths as percentages of percentBase
    int percentBase = 0;
    // A user table's row, in its own forms: in HTML a row tag with its
    // class and its alignment written as it is put together; in RTF a
    // paragraph kept with the next unless loose, and cells with their own
    // fonts and merges.
    bool userTable = false;
    enum class RowClass { kNone, kOdd, kEven };
    RowClass rowClass = RowClass::kNone;  // HTML, a user table's data row: its style class
    // RTF, a user table's cells: bottom or centre (top and none are the
    // cells' default).
    VerticalAlignment rtfVAlignment = VerticalAlignment::kNone;
    // A user table's row of many places is written in pieces, so that the
    // records of all of them are not held at once: the pieces of its
    // definition first (the places' edges and merges, which RTF writes
    // before the cells and HTML not at all), then the pieces of its cells;
    // of each, the first piece opens the row, the last closes it.
    enum class Piece { kWhole, kDefinition, kCells };
    Piece piece = Piece::kWhole;
    bool firstPiece = true;
    bool lastPiece = true;
    std::vector<CellRecord> cells;
};
