// User-specified tables: the cells of a table whose rows and cells are
// marked with NEW_ROW and NEW_CELL directive lines, gathered into grids
// before they are checked and written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text_string.h"
#include "tables/table_cells.h"

class Context;

// The state of the user table being written by PreForm::ParseUserTable.
struct UserTableState {
    int columns = 0;  // the table's column count: the most NEW_CELLs in one row
    int indentLevel = 0;  // list level (HTML) or indent level (RTF offset) of the table
    int landscape = 0;  // RTF: the table was set in a landscape section of its own
    int savedIndent = 0;  // HTML: list level of the text around the table
    int inListItem = 0;  // HTML: the table stands inside a list item
    int tableMargin = 0;  // RTF: points from the left margin, moved to fit the page; 0 when none
    std::vector<int> columnWidths;  // points given by COLUMN_DETAILS, per column; 0 none
    std::vector<int> columnAlignments;  // alignment given by COLUMN_DETAILS, per column; 0 none
    TextString textAfterTable;  // unplaced text written after the table
};

// One cell of a user table as its grid keeps it until it is written: its
// place and span, what the checks and the alignment step set, the block
// line it began on (which gives its source position and font) and where
// its text stands in the grid's texts.  A cell that holds more than that
// (a tag that set another field, a gutter or stub text, a long text) is
// kept whole beside the record: a table of many cells pays for the few
// fields nearly every cell uses.
struct UserTableCell {
    int row = 0;
    int column = 0;
    int span = 1;
    int rowSpan = 1;
    int lineCount = 0;
    int lineBreakCount = 0;
    int line = -1;  // the block line of its NEW_CELL (or NEW_ROW); -1: none
    int textLength = 0;
    int8_t alignment = 1;
    int8_t valueKind = 0;
    int8_t contentAdded = 0;
    int8_t isHeaderCell = 0;
    int8_t holdsBreak = 0;
    size_t textStart = 0;  // in the grid's texts
    std::unique_ptr<TableCell> whole;  // the whole cell, where the record is not enough
};

// The cells of the header part or the data part of one table section.  Row
// numbers count from 1 within the section, column numbers from 1 within the
// row.  PreForm::PlaceUserTableCells fills the placement fields.
class UserTableGrid {
public:
    std::vector<UserTableCell> cells;
    // The texts of the cells kept by their records alone, one after another.
    std::string texts;

    // ---- Placement (PreForm::PlaceUserTableCells) ----
    // A run of positions of one row covered by one cell.
    struct Run {
        int first;  // first and last column
        int last;
        int owner;  // index of the cell
    };
    int firstRow = 0;
    int lastRow = -1;
    int width = 0;  // columns of the occupancy map: the table's or the cells', whichever is wider
    // The occupancy map, row by row from `firstRow`: the covered runs of
    // each row in column order.  Only covered positions take room, so a
    // wide and long but sparse table costs no more than its cells.
    std::vector<std::vector<Run>> runs;
    // The indexes of the cells that start in each row, by column.
    std::vector<std::vector<int>> rowCells;
    // Set for each cell once it has been written (or reported).
    std::vector<char> written;

    // A new cell at (row, column) holding `text`, begun on block line `line`.
    UserTableCell& Add(int row, int column, std::string_view text, int line = -1);
    // Keeps the finished cell `cell` begun on block line `line`, which held
    // the fields `fresh` when it was opened: as a record, or whole where
    // it holds more.  The cell's texts may be taken.
    void Keep(TableCell& cell, int line, const TableCellFields& fresh);
    // The text of a cell.
    std::string_view Text(const UserTableCell& cell) const;
    int RowCount() const { return lastRow >= firstRow ? lastRow - firstRow + 1 : 0; }
    // The index of the cell covering (row, column); -1 outside the map or
    // where no cell is.
    int OwnerAt(int row, int column) const;
};

// One table of a user-specified block: a run of head rows and the data rows
// after them, and the text met where no cell was open.
class UserTableSection {
public:
    UserTableGrid header;
    UserTableGrid data;
    TextString unplacedText;
};

// Reads a COLUMN_DETAILS width: a number with an optional unit "pt"/"pts"
// (points), "in"/"ins" (72 points) or "cm" (28.346456692913385 points),
// rounded to whole points.  False when the text is not such a width.
bool ParseUserColumnWidth(const TextString& text, int* points);

// The user-table directive `text` begins with (NEW_ROW, NEW_CELL or
// COLUMN_DETAILS, as the context's directive keywords spell them, in any
// case, as a whole word): its keyword slot (kDirNewRow ...), or -1 for any
// other text.
int UserTableDirectiveOf(const FC& set, const Context& context, const TextString& text);
