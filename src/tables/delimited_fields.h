// The fields of a delimited table: reading the fields of a line, and the
// records of a comma-delimited table, whose quoted fields may run over line
// ends (as spreadsheets and databases export a field that holds line breaks).
#pragma once

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string_view>

#include "foundation/byte_scan.h"
#include "foundation/text_string.h"
#include "tables/block_lines.h"

// How double quotes group the fields of a delimited table.
enum class FieldQuotes {
    kNone,  // every delimiter separates
    // A '"' anywhere in a field opens a quoted part, which runs over a line
    // end only when the quote began its field (a comma's, as it always was).
    kInField,
    // Only a '"' that begins a field opens a quoted field; any other is a
    // byte of its field (the inch mark of 12" pipe).
    kFieldStart,
};

// The quotes of a table delimited by `delimiter`: a comma's fields are
// grouped by quotes wherever the table comes from; any other delimiter's
// only in a table read as comma-delimited (`commaDelimited`), whose
// delimiter a policy chose.
inline FieldQuotes QuotesOfDelimiter(char delimiter, bool commaDelimited) {
    if (delimiter == ',') return FieldQuotes::kInField;
    return commaDelimited ? FieldQuotes::kFieldStart : FieldQuotes::kNone;
}

// Walks the fields of a delimited text from left to right.  With quotes
// honoured, a '"' outside quotes that may open a quoted part (see
// FieldQuotes) opens one, in which the delimiter does not separate; inside
// it a doubled '"' stands for one and a single '"' closes it.  A field that
// met a quote and both begins and ends with '"' loses those two characters
// and has each doubled '"' made single.  Any other byte (a line feed of a
// record too) is a byte of its field.  The walk is linear in the text
// length.
class DelimitedFieldReader {
public:
    // (Quotes are honoured only when the text holds one: most lines of a
    // comma-delimited table hold none, and their fields are found as the
    // delimiter is.)
    DelimitedFieldReader(const char* text, int length, char delimiter, FieldQuotes honoured)
        : text(text),
          length(text ? length : 0),
          delimiter(delimiter),
          quotes(false),
          done(text == nullptr),
          onlyAtFieldStart(honoured == FieldQuotes::kFieldStart) {
        const void* quote = honoured != FieldQuotes::kNone && text
                                ? std::memchr(text, '"', static_cast<size_t>(this->length))
                                : nullptr;
        quotes = quote != nullptr;
        if (quote) nextQuote = static_cast<int>(static_cast<const char*>(quote) - text);
    }
    // The tab-delimited fields of a raw text kept as the tab runs of its
    // layout text (see TabRuns), read in the layout text: each field is the
    // piece between two runs.  The ranges are in the layout text.
    DelimitedFieldReader(LineText layout, const unsigned char* runs)
        : text(layout.buffer), length(layout.length), delimiter('\t'), quotes(false), done(false), tabs(runs) {}
    // The tab-delimited fields of a raw text whose `tabCount` tabs are
    // counted (PreFormLine::TabsOfRawOnly): the tabs are looked for a block
    // of bytes at a time, and the fields are known to be one more.
    DelimitedFieldReader(LineText raw, int tabCount)
        : text(raw.buffer), length(raw.length), delimiter('\t'), quotes(true), done(false), tabsLeft(tabCount) {}

    // The text the ranges of NextRange are in.
    LineText Text() const { return LineText{text, length}; }

    // The next field into `out` (empty for an empty field; `out` may be
    // null to pass over it); false when the text holds no further field.
    bool Next(TextString* out);
    // The next field as it stands in the text, its bytes from `*start` up
    // to `*end`, and whether Next would unquote it (`*unquote`); false when
    // the text holds no further field.
    bool NextRange(int* start, int* end, bool* unquote) {
        if (tabs) return NextInLayout(start, end, unquote);
        if (!quotes) [[likely]]
            return NextAtDelimiter(start, end, unquote);
        return tabsLeft >= 0 ? NextAtCountedTab(start, end, unquote) : NextInQuotes(start, end, unquote);
    }
    // The field NextRange gave into `out`, unquoted as it said.
    void CopyField(int start, int end, bool unquote, TextString* out) const;
    // The number of fields still to be read when it is known without
    // reading them (fields read in a layout text); 0 otherwise.
    int FieldsKnown() const {
        if (done) return 0;
        if (tabs) return static_cast<int>(std::min<size_t>(tabs->Left(), INT_MAX - 1)) + 1;
        return tabsLeft >= 0 ? std::min(tabsLeft, INT_MAX - 1) + 1 : 0;
    }
    // Whether the text holds no further field (Next would give false).
    bool AtEnd() const { return done; }

private:
    const char* text;
    int length;
    char delimiter;
    // Quotes are honoured, or (with `tabsLeft` counted) the fields are
    // read at the counted tabs: no field is read at the next delimiter.
    bool quotes;
    int position = 0;
    // Where the first quote at or after `position` is, when not before it
    // (the text's length when there is none).
    int nextQuote = -1;
    bool done;
    // Only a quote that begins a field opens a quoted part.
    bool onlyAtFieldStart = false;
    // The runs still to be read, when the fields are read in a layout text.
    std::optional<TabRuns::Walk> tabs;
    // The tabs still to be read when they are counted (-1: not counted),
    // and the tabs of the block of bytes at `blockAt` not yet read.
    int tabsLeft = -1;
    int blockAt = -byte_scan::kBlock;
    byte_scan::Mask blockTabs = 0;
    bool tailRead = false;  // the last block was read

    // A text with quotes honoured.
    bool NextInQuotes(int* start, int* end, bool* unquote);
    // Where the first `byte` at or after `from` is (the length when none).
    int FindByte(int from, char byte) const;
    // The field ends where the next run starts, the next field where it
    // ends.
    // A text without quotes (or with quotes not honoured): the field ends
    // at the next delimiter.
    bool NextAtDelimiter(int* start, int* end, bool* unquote) {
        if (done) return false;
        const void* found = std::memchr(text + position, delimiter, static_cast<size_t>(length - position));
        *start = position;
        *unquote = false;
        if (found) {
            *end = static_cast<int>(static_cast<const char*>(found) - text);
            position = *end + 1;
        } else {
            *end = length;
            done = true;
        }
        return true;
    }
    // The next tab from `from` on, where one is known to be.
    int NextTab(int from) {
        for (;;) {
            if (blockTabs != 0) {
                const int at = blockAt + __builtin_ctz(blockTabs);
                blockTabs &= blockTabs - 1;
                return at;
            }
            if (blockAt + 2 * byte_scan::kBlock <= length) {
                blockAt += byte_scan::kBlock;
                blockTabs = byte_scan::MatchMask(text + blockAt, '\t');
                continue;
            }
            if (tailRead || length < byte_scan::kBlock) break;
            // The last bytes, fewer than a block: the text's last block,
            // but for the bytes already read.
            const int tailAt = length - byte_scan::kBlock;
            blockTabs = byte_scan::MatchMask(text + tailAt, '\t') &
                        ~byte_scan::FirstBits(static_cast<size_t>(blockAt + byte_scan::kBlock - tailAt));
            blockAt = tailAt;
            tailRead = true;
        }
        // A text shorter than a block.
        const void* found = std::memchr(text + from, '\t', static_cast<size_t>(length - from));
        return static_cast<int>(static_cast<const char*>(found) - text);
    }
    bool NextAtCountedTab(int* start, int* end, bool* unquote) {
        if (done) return false;
        *start = position;
        *unquote = false;
        if (tabsLeft == 0) {
            *end = length;
            done = true;
            return true;
        }
        --tabsLeft;
        *end = NextTab(position);
        position = *end + 1;
        return true;
    }
    bool NextInLayout(int* start, int* end, bool* unquote) {
        if (done) return false;
        size_t runStart = 0;
        size_t runEnd = 0;
        *start = position;
        *unquote = false;
        if (tabs->Next(&runStart, &runEnd)) {
            *end = static_cast<int>(runStart);
            position = static_cast<int>(runEnd);
        } else {
            *end = length;
            done = true;
        }
        return true;
    }
};

// The fields of `line`'s raw text, delimited by `delimiter`, its quotes
// honoured as `quotes` says.  Tabs delimiting a raw text kept as its tab
// runs (without quotes), the fields are read in the layout text; any other
// raw text rebuilt is rebuilt into `scratch`.
DelimitedFieldReader LineFields(const PreFormLine& line, char delimiter, FieldQuotes quotes, TextString& scratch);

// The number of fields of a delimited text, quotes honoured as the reader
// honours them: as `quotes` says, or, without it, as a comma's are.
int CountDelimitedFields(std::string_view text, char delimiter, FieldQuotes quotes);
inline int CountDelimitedFields(std::string_view text, char delimiter) {
    return CountDelimitedFields(text, delimiter, QuotesOfDelimiter(delimiter, false));
}

// Field `fieldNumber` (from 1) of a delimited line, quotes honoured: 1 when
// the field exists (also when empty), 0 when the line has fewer fields.
int GetDelimitedField(const char* text, int fieldNumber, char delimiter, TextString* out);

// Whether a line of a table delimited by `delimiter` (its quotes honoured
// as `quotes` says, not kNone) ends inside a quoted field that began with
// the first character of its field, so that the field, and the record with
// it, runs on over the line end.  `inField`: the line is read from inside
// such a field, carried over from the line before.  A quote opened inside a
// field (`ab"c`, where such a quote opens at all) ends with the line, as it
// always has.
//
// Each quote of a line turns the reading from outside a quote to inside or
// back, a doubled quote inside a field turning it twice: a line read from
// inside a field and left inside one holds an even number of quotes, and
// read from outside it would end outside.  FindRecords relies on it.
bool QuotedFieldRunsOn(std::string_view text, bool inField, char delimiter = ',',
                       FieldQuotes quotes = FieldQuotes::kInField);
