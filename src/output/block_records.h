// The blocks of a file that are not tables, as their writers take them
// (block_writer.h): what the block is, how it was found, and its lines as
// the in-line conversion left them.  A record holds no markup: each format's
// block writer makes every byte around the texts.
#pragma once

#include <string_view>

#include "foundation/source_position.h"

class TextString;

// How a block that is not a table is written.
enum class BlockKind {
    kCodeSample,  // code, each line a line of its own with its indentation kept
    kPreformattedCode,  // code laid out as it stands
    kDiagram,  // a drawing laid out as it stands
    kPreformattedText,  // text laid out as it stands
    kText,  // ordinary text, a line a line
    kTextBlock,  // one column of text in a hanging form (where the format does not make it a table)
    kMailHeader,  // the subject, sender and date of a mail
    kDefinitionList,  // a two-column table as terms and their definitions
    kInversePyramid,  // a pre-formatted block framed as an inverse pyramid
};

// What a block written as ordinary text was found to be.
enum class TextBlockSource { kText, kDiagram, kMailHeader };

// The start and end of a block.
struct BlockRecord {
    BlockKind kind = BlockKind::kText;
    // Declared by a directive of the text rather than detected.
    bool userSpecified = false;
    // kText: what the block was found to be (a one-line diagram, a mail
    // header), shown as ordinary text.
    TextBlockSource source = TextBlockSource::kText;
    // More lines than a page keeps together (kBlockKeptLines).
    bool longBlock = false;
    // kText: the list level the text stands at, and its indent level.
    int listLevel = 0;
    int indentLevel = 0;
    // kTextBlock, kDefinitionList: the hanging indent of the first column
    // (twips), the width of the second column (twips) and the block's
    // margin in characters.
    int hangingIndent = 0;
    int secondColumnWidth = 0;
    int margin = 0;
    // kDefinitionList: the table's caption, written ahead of the list (null
    // when there is none).
    const TextString* caption = nullptr;
};

// A block that is not a table and has more lines than this is written
// without the option that keeps it together on one page (a table: see
// kLooseTableLines).
inline constexpr int kBlockKeptLines = 40;

// A rule of a block of ordinary text: a page break, a rule directive or a
// line drawn in the text.
struct BlockRule {
    bool drawn = false;  // a line of dashes or an underline in the text
    bool fullWidth = false;  // a page break: the rule runs across the page
    int length = 0;  // a drawn rule's length in characters
};

// A mail header's three values, converted for output.
struct MailHeaderRecord {
    std::string_view subject;
    std::string_view sender;
    std::string_view date;
    bool hasDate = false;
    SourcePosition position;  // the block's first line
};
