// Alignment codes: how a paragraph, a heading, a table or a cell is aligned
// ("Table alignment" and the other alignment policies, the alignment
// arguments of tags, the cells of a table), and how a cell is aligned
// vertically.
#pragma once

enum Alignment : int {
    kAlignmentNone = 0,  // not given: the writer's default
    kAlignmentLeft = 1,
    kAlignmentCentre = 2,
    kAlignmentRight = 3,
    kAlignmentJustified = 4,
};

// How a cell or a row is aligned vertically: what a VALIGN or
// VERTICAL_ALIGNMENT tag, a laid-out column or the height of a row's cells
// says, as a fact the writers turn into their own markup.
enum class VerticalAlignment {
    kNone,  // not given: the row's, or the writer's default
    kTop,
    kBottom,
    kCentre,
};

// The vertical alignment of a code of the table configuration (1 top,
// 2 bottom, 3 centre); any other code gives none.
constexpr VerticalAlignment VerticalAlignmentOfCode(int code) {
    switch (code) {
        case 1: return VerticalAlignment::kTop;
        case 2: return VerticalAlignment::kBottom;
        case 3: return VerticalAlignment::kCentre;
        default: return VerticalAlignment::kNone;
    }
}
