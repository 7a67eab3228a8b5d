// The kind of a block: what its text declared it to be (its special format
// code, DeclaredBlock) and what the analysis found it to be (BlockVerdict).
// The engine keeps both privately; block processing chooses the block's
// output from them (BlockOutput), and the writers read them through
// PreForm::Kind and PreForm::Verdict.
#pragma once

#include "tables/delimited_fields.h"

// What the text declared a block to be (its special format code): one kind
// at most.
enum class DeclaredKind {
    kNone,
    kTable,
    kCode,
    kPreformatted,
    kDiagram,
    kUserTable,  // rows and cells marked with NEW_ROW and NEW_CELL lines
    kDelimited,  // fields parted by a delimiter (a tab, a comma)
    kUnderwriter,
    kInversePyramid,
};

// The declared kind of a block, with the field delimiter of a delimited
// block.
class DeclaredBlock {
public:
    explicit DeclaredBlock(DeclaredKind kind = DeclaredKind::kNone, char delimiter = '\t',
                           bool commaDelimited = false)
        : kind_(kind), delimiter_(delimiter), commaDelimited_(commaDelimited) {}

    // The kind a special format code declares (context/preprocessor.h);
    // false, with the kind none, for a code that declares no kind known.
    bool TakeCode(int specialFormatCode);
    // The table configuration's delimiter character in place of the
    // declared one.
    void UseDelimiter(char delimiter) { delimiter_ = delimiter; }

    DeclaredKind Kind() const { return kind_; }
    bool Is(DeclaredKind kind) const { return kind_ == kind; }
    // The field delimiter of a delimited block.
    char Delimiter() const { return delimiter_; }
    // Delimited, and read as comma-delimited (whatever its delimiter).
    bool CommaDelimited() const { return commaDelimited_; }
    // How quotes group the fields of the delimited block.
    FieldQuotes Quotes() const {
        return Is(DeclaredKind::kDelimited) ? QuotesOfDelimiter(delimiter_, commaDelimited_) : FieldQuotes::kNone;
    }

private:
    DeclaredKind kind_;
    char delimiter_;
    bool commaDelimited_;
};

// What the analysis found the block to be: a record of values it sets as it
// classifies the block and the writers read (a block written without the
// analysis, as a test writes one, is given one: PreForm::AssumeVerdict).
struct BlockVerdict {
    bool looksLikeTable = true;
    bool looksLikeDiagram = false;
    bool looksLikeCode = false;
    bool looksLikeMailHeader = false;
    // Two columns in a format that hangs them (see
    // TableWriter::HangsTwoColumnBlocks).
    bool canUseDefinitionList = false;
    bool isTextBlock = false;  // a single column
    // One column of short lines, a short list: a table with a row for each
    // line (table parsing reads it).
    bool isShortList = false;
    bool isSparse = false;
    bool blankSeparatedRows = false;
    // Most lines of text of the block begin and end with "|": the first and
    // last "|" of a line are borders (set by the line statistics).
    bool barFramedLines = false;
    int mergeCount = 0;  // merges of the analysis
    int leftMargin = 0;  // the block's margin in characters, cut off the layout texts
};

// How a block is written, as its kind and the analysis decide
// (PreForm::ChooseOutput).
enum class BlockOutput {
    kUserTable,
    kDelimitedTable,
    kRefused,  // the underwriter kind
    kInversePyramid,
    kPreformatted,
    kCodeSample,
    kMailHeader,
    kTextBlock,
    kTable,
    kText,  // ordinary text (OutputAsNormal)
};
