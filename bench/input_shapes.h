// Generated inputs of the shapes a converted file takes, for the benchmark
// (table_bench.cpp) and the pathological-input tests: deterministic,
// so that every run converts the same bytes.
//   SpaceAligned    a table of a header, a dashed rule and rows of a name, a
//                   date, three numbers and a city, columns aligned by blanks
//   TabDelimited    the same fields parted by tabs
//   CommaDelimited  parted by commas, a quoted field with a comma now and then
//   CommaRecords    the comma-delimited table with a quoted note field that
//                   runs over two to four lines in every fourth record
//   Prose           paragraphs of ordinary sentences wrapped at 72 characters
//   OneLongLine     short words on a single line
//   ShortLines      lines of one or two short words, 8 bytes on average
//   Utf8Table       the space-aligned table in UTF-8 (names and cities with
//                   accents, Cyrillic, Greek and wide CJK characters, aligned
//                   by the positions their characters take)
//   WideTabbed      a tab-delimited header of 1,024 fields over rows of one
//                   short field: a table as wide as a delimited one gets
//   ManyColumns     a tab-delimited table of 400 columns of short numbers
//   TaggedRows      the space-aligned table with an in-line tag opening
//                   every row's first cell
//   OneCharLines    lines of a single character, 2 bytes with the line end
//   DenseTags       a space-aligned table whose cells are dense with in-line
//                   tags the program does not know
//   UserTables      the space-aligned table with a user table of two rows
//                   of two cells after every tenth row: a block every few
//                   lines
//   VocabularyLines lines of one or two words drawn from a vocabulary of
//                   forty ordinary words
//   VocabularyLongLine  words of that vocabulary parted by single blanks,
//                   all on one line
//   TagMixRows      the space-aligned table, its first column widened, with
//                   one of five in-line tags (a line break, bold text, a
//                   colour, a fixed blank, a text) after the first field of
//                   every row
//   VariableLookups the definitions of as many variables as the table after
//                   them has rows, each row using one by its name
//   UnresolvedLookups  the same, each row naming a variable never defined
//   UserTableRow    a user table of one row of one-character cells
//   UserTableColumn a user table of one-character cells, one a row
// The nine inputs the program's speed and memory are measured on, made as
// the project's shape generator makes them (its file names after the
// names; random draws of a seeded generator of this file's own), each about
// as many characters long as asked (the UTF-8 table is longer in bytes):
//   MeasuredSpace   space.txt: a header, a dashed rule and rows of a name,
//                   a date, an amount, a count and a city in columns of 24,
//                   12, 12 and 8 positions
//   MeasuredTab     tab.txt: the same fields parted by tabs (read /TABBED)
//   MeasuredComma   comma.csv: parted by commas, the city of every seventh
//                   row quoted with a comma in it (read /COMMA)
//   MeasuredUtf8    utf8.txt: the space-aligned table with accented,
//                   Cyrillic, Greek and wide CJK names and cities, aligned
//                   by display positions
//   MeasuredProse   prose.txt: paragraphs of 40 to 119 words of the
//                   vocabulary, wrapped at 72 characters
//   MeasuredShort   short.txt: lines of one and two words by turns
//   MeasuredLong    long.txt: one line of words parted by single blanks
//   MeasuredTags    tags.txt: the space-aligned table, its first column 44
//                   positions wide, with one of the mixed tags after every
//                   name
//   MeasuredWide    wide.txt: tab-delimited, 400 columns of numbers below
//                   1,000 (read /TABBED)
// IncludeTree makes a tree of files that each include the next one twice.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/unicode_text.h"

namespace input_shapes {

enum class Shape {
    SpaceAligned,
    TabDelimited,
    CommaDelimited,
    CommaRecords,
    Prose,
    OneLongLine,
    ShortLines,
    Utf8Table,
    WideTabbed,
    ManyColumns,
    TaggedRows,
    OneCharLines,
    DenseTags,
    UserTables,
    PipeRows,
    VocabularyLines,
    VocabularyLongLine,
    TagMixRows,
    VariableLookups,
    UnresolvedLookups,
    UserTableRow,
    UserTableColumn,
    MeasuredSpace,
    MeasuredTab,
    MeasuredComma,
    MeasuredUtf8,
    MeasuredProse,
    MeasuredShort,
    MeasuredLong,
    MeasuredTags,
    MeasuredWide
};

// The fields of the wide table's header.
inline constexpr int kWideTableFields = 1024;

// The columns of the table of short numbers.
inline constexpr int kManyColumns = 400;

// The tag opening the first cell of every row of the tagged table.
inline constexpr const char* kRowTag = "[[VALIGN top]]";

// The vocabulary of the lines of words: forty ordinary words of a report.
inline constexpr const char* kVocabulary[] = {
    "the",   "of",    "and",    "to",      "in",     "is",      "was",    "for",    "on",     "that",
    "with",  "as",    "by",     "at",      "from",   "this",    "which",  "be",     "are",    "or",
    "have",  "an",    "it",     "not",     "were",   "had",     "table",  "column", "row",    "figure",
    "value", "total", "report", "quarter", "region", "measure", "sample", "result", "number", "average"};
inline constexpr unsigned kVocabularySize = sizeof kVocabulary / sizeof kVocabulary[0];

// The tags of the mixed-tag table, one after the first field of each row.
inline constexpr const char* kMixedTags[] = {"[[BR]]", "[[B]]bold[[/B]]", "[[COLOUR red]]", "[[NBSP]]",
                                             "[[TEXT x]]"};
inline constexpr unsigned kMixedTagCount = sizeof kMixedTags / sizeof kMixedTags[0];
// The widest of the tags: the first column of that table is widened by it.
inline constexpr size_t kWidestMixedTag = [] {
    size_t widest = 0;
    for (const char* tag : kMixedTags) widest = std::max(widest, std::char_traits<char>::length(tag));
    return widest;
}();

// The word of the vocabulary drawn for the `n`th place.
inline const char* VocabularyWord(unsigned n) {
    unsigned h = n * 2654435761u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return kVocabulary[h % kVocabularySize];
}

// One row of the table, 70 to 90 characters wide, columns aligned by blanks;
// `lead` opens the first cell, which is widened by its length, and `trail`
// follows its name, the cell widened by `widen` more.
inline std::string MakeRow(unsigned n, const char* lead = "", const char* trail = "", size_t widen = 0) {
    static const char* const kFirst[] = {"Alice",  "Bartholomew", "Chen",    "Dolores",   "Emil", "Fatima",
                                         "Gregor", "Hanna",       "Ibrahim", "Josephine", "Kofi", "Lena"};
    static const char* const kLast[] = {"Johnson", "Okafor",   "Li",     "Smith-Barnes", "Novak", "Haddad",
                                        "Ivanov",  "Petersen", "Garcia", "Tanaka",       "Mensah"};
    static const char* const kCities[] = {"London",       "Rio de Janeiro", "Oslo",          "Cape Town", "Montreal",
                                          "Kuala Lumpur", "Lyon",           "San Francisco", "Accra",     "Tokyo"};
    unsigned h = n * 2654435761u;
    char name[80];
    std::snprintf(name, sizeof name, "%s%s %s%s", lead, kFirst[h % 12], kLast[(h >> 8) % 11], trail);
    char row[200];
    std::snprintf(row, sizeof row, "%-*s %04u-%02u-%02u %9u.%02u %8u %10u.%u  %s",
                  22 + static_cast<int>(std::strlen(lead) + widen), name, 1990 + (h >> 4) % 35, 1 + (h >> 9) % 12,
                  1 + (h >> 13) % 28, (h >> 3) % 1000000, (h >> 7) % 100, (h >> 11) % 100000, (h >> 5) % 10000000,
                  (h >> 2) % 10, kCities[(h >> 17) % 10]);
    return row;
}

// The header and the dashed rule of the space-aligned table, the first
// column widened by `widen` characters.
inline void AppendTableHead(std::string& text, size_t widen) {
    const std::string blanks(widen, ' '), dashes(widen, '-');
    text += "Name                   " + blanks + "Joined          Amount    Count     Balance  City\n";
    text += "----------------------" + dashes + " ---------- ------------ -------- ------------ --------------\n";
}

// A row of four cells of 22 characters, each dense with unknown tags.
inline std::string MakeDenseTagRow(unsigned n) {
    std::string row;
    for (unsigned cell = 0; cell < 4; ++cell) {
        const unsigned h = (n * 4 + cell) * 2654435761u;
        char text[40];
        std::snprintf(text, sizeof text, "[[Q%c]]%c[[ZZ %u]]%c[[X]]%c", 'A' + h % 26, 'a' + (h >> 5) % 26,
                      (h >> 9) % 10, 'a' + (h >> 13) % 26, 'a' + (h >> 17) % 26);
        if (cell) row += "  ";
        row += text;
    }
    return row;
}

// `text` followed by blanks up to `width` display positions.
inline std::string Padded(const std::string& text, int width) {
    const int taken = unicode::DisplayWidth(text.data(), static_cast<int>(text.size()));
    return text + std::string(static_cast<size_t>(std::max(width - taken, 0)), ' ');
}

// The same row in UTF-8.
inline std::string MakeUtf8Row(unsigned n) {
    static const char* const kFirst[] = {"Zo\u00eb",      "J\u00fcrgen",
                                         "\u674e",        "Dolores",
                                         "\u00c9mile",    "\u0424\u0430\u0442\u0438\u043c\u0430",
                                         "Gr\u00e9goire", "\u0391\u03bd\u03bd\u03b1",
                                         "Ibrahim",       "Jos\u00e9phine",
                                         "\u5c0f\u6797",  "Ren\u00e9e"};
    static const char* const kLast[] = {"M\u00fcller",  "Okafor",         "\u738b",
                                        "Smith-Barnes", "Nov\u00e1k",     "\u0418\u0432\u0430\u043d\u043e\u0432",
                                        "Petersen",     "Garc\u00eda",    "\u7530\u4e2d",
                                        "Mensah",       "\u00d8stergaard"};
    static const char* const kCities[] = {"Z\u00fcrich",    "S\u00e3o Paulo",
                                          "\u6771\u4eac",   "Cape Town",
                                          "Montr\u00e9al",  "\u041c\u043e\u0441\u043a\u0432\u0430",
                                          "Lyon",           "\u0391\u03b8\u03ae\u03bd\u03b1",
                                          "K\u00f8benhavn", "\u5317\u4eac"};
    unsigned h = n * 2654435761u;
    char numbers[80];
    std::snprintf(numbers, sizeof numbers, "%04u-%02u-%02u %9u.%02u %8u %10u.%u  ", 1990 + (h >> 4) % 35,
                  1 + (h >> 9) % 12, 1 + (h >> 13) % 28, (h >> 3) % 1000000, (h >> 7) % 100, (h >> 11) % 100000,
                  (h >> 5) % 10000000, (h >> 2) % 10);
    return Padded(std::string(kFirst[h % 12]) + " " + kLast[(h >> 8) % 11], 22) + " " + numbers +
           kCities[(h >> 17) % 10];
}

// The same fields as a row of a Markdown table written without padding
// (its bars stand elsewhere on every line), the names in UTF-8.
inline std::string MakePipeRow(unsigned n) {
    static const char* const kNames[] = {"Zo\u00eb M\u00fcller",  "Chen Li",
                                         "\u674e \u738b",         "Dolores Smith-Barnes",
                                         "\u00c9mile Nov\u00e1k", "Kofi Mensah"};
    const unsigned h = n * 2654435761u;
    char numbers[80];
    std::snprintf(numbers, sizeof numbers, " | %04u-%02u-%02u | %u.%02u | %u | ", 1990 + (h >> 4) % 35,
                  1 + (h >> 9) % 12, 1 + (h >> 13) % 28, (h >> 3) % 1000000, (h >> 7) % 100, (h >> 11) % 100000);
    return std::string("| ") + kNames[h % 6] + numbers + (h % 7 == 0 ? "a \\| b" : "ok") + " |";
}

// The fields of one row of the space-aligned table, without their padding,
// joined by a delimiter.
inline std::string MakeDelimitedRow(unsigned n, char delimiter) {
    static const char* const kNames[] = {"Alice Johnson",        "Bartholomew Okafor", "Chen Li",
                                         "Dolores Smith-Barnes", "Emil Novak",         "Fatima Haddad",
                                         "Gregor Ivanov",        "Hanna Petersen",     "Ibrahim Garcia",
                                         "Josephine Tanaka",     "Kofi Mensah"};
    static const char* const kCities[] = {"London",       "Rio de Janeiro", "Oslo",          "Cape Town", "Montreal",
                                          "Kuala Lumpur", "Lyon",           "San Francisco", "Accra",     "Tokyo"};
    const unsigned h = n * 2654435761u;
    char row[160];
    std::snprintf(row, sizeof row, "%s%c%04u-%02u-%02u%c%u.%02u%c%u%c%u.%u%c%s", kNames[h % 11], delimiter,
                  1990 + (h >> 4) % 35, 1 + (h >> 9) % 12, 1 + (h >> 13) % 28, delimiter, (h >> 3) % 1000000,
                  (h >> 7) % 100, delimiter, (h >> 11) % 100000, delimiter, (h >> 5) % 10000000, (h >> 2) % 10,
                  delimiter, kCities[(h >> 17) % 10]);
    std::string out = row;
    // Now and then a comma-delimited field holds a comma, and is quoted.
    if (delimiter == ',' && n % 5 == 0) out += ",\"Smith, J\"";
    return out;
}

// Ordinary sentences, wrapped at 72 characters, in paragraphs of 3 to 8
// lines parted by blank lines.
inline void AppendProse(std::string& text, size_t bytes) {
    static const char* const kWords[] = {"the",      "report",   "shows",     "that",  "our",      "customers",
                                         "in",       "each",     "region",    "were",  "served",   "well",
                                         "during",   "a",        "difficult", "year,", "and",      "results",
                                         "improved", "steadily", "across",    "most",  "of",       "market.",
                                         "We",       "expect",   "growth",    "to",    "continue."};
    constexpr unsigned kWordCount = sizeof kWords / sizeof kWords[0];
    unsigned h = 1;
    std::string line;
    int linesInParagraph = 0;
    int paragraphLength = 4;
    while (text.size() < bytes) {
        h = h * 1103515245u + 12345u;
        const char* word = kWords[(h >> 16) % kWordCount];
        if (line.size() + 1 + std::strlen(word) > 72) {
            text += line;
            text += '\n';
            line.clear();
            if (++linesInParagraph == paragraphLength) {
                text += '\n';
                linesInParagraph = 0;
                paragraphLength = 3 + static_cast<int>((h >> 8) % 6);
            }
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
}

// Short words parted by single blanks (and a wider gap now and then), all
// on one line.
inline void AppendOneLongLine(std::string& text, size_t bytes) {
    for (unsigned n = 0; text.size() < bytes; ++n) {
        const unsigned h = n * 2654435761u;
        text += static_cast<char>('a' + h % 26);
        text += static_cast<char>('a' + (h >> 8) % 26);
        if ((h >> 12) % 3) text += static_cast<char>('a' + (h >> 16) % 26);
        text += (n % 7 == 6) ? "   " : " ";
    }
    text += '\n';
}

// Lines of one or two short words, 8 bytes long on average with the line end.
inline void AppendShortLines(std::string& text, size_t bytes) {
    for (unsigned n = 0; text.size() < bytes; ++n) {
        const unsigned h = n * 2654435761u;
        char line[24];
        if ((h >> 7) % 3)
            std::snprintf(line, sizeof line, "%c%c%c %u\n", 'a' + h % 26, 'a' + (h >> 5) % 26, 'a' + (h >> 20) % 26,
                          (h >> 9) % 10000);
        else
            std::snprintf(line, sizeof line, "%c%c%c%c%c\n", 'a' + h % 26, 'a' + (h >> 5) % 26, 'a' + (h >> 10) % 26,
                          'a' + (h >> 15) % 26, 'a' + (h >> 20) % 26);
        text += line;
    }
}

// Lines of one or two words of the vocabulary, one and two by turns.
inline void AppendVocabularyLines(std::string& text, size_t bytes) {
    unsigned word = 0;
    for (unsigned n = 0; text.size() < bytes; ++n) {
        text += VocabularyWord(word++);
        if (n % 2) {
            text += ' ';
            text += VocabularyWord(word++);
        }
        text += '\n';
    }
}

// Words of the vocabulary parted by single blanks, all on one line.
inline void AppendVocabularyLongLine(std::string& text, size_t bytes) {
    for (unsigned n = 0; text.size() < bytes; ++n) {
        text += VocabularyWord(n);
        text += ' ';
    }
    text += '\n';
}

// A row of the table with one of the mixed tags after its first field, the
// first column widened to hold the widest of them.
inline std::string MakeTagMixRow(unsigned n) {
    return MakeRow(n, "", kMixedTags[(n * 2654435761u >> 13) % kMixedTagCount], kWidestMixedTag);
}

// `count` variables defined, then a table whose rows use them by name, the
// nth row the nth variable (or, not `resolved`, a variable of a name never
// defined).
inline void AppendVariableLookups(std::string& text, size_t count, bool resolved) {
    char line[80];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "$_$_DEFINE_VARIABLE v%zu,\"val%zu\"\n", i, i);
        text += line;
    }
    text += "Name     Value\n";
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "A%-6zu   [[VARIABLE %s%zu]]\n", i, resolved ? "v" : "w", i);
        text += line;
    }
}

// The files of an include tree `files` deep: "tree0.txt" (the one to
// convert) to the last, each a line of text and, but the last, two INCLUDE
// lines of the next.  Converted whole, the tree would insert 2^files - 2
// files into the first.
inline std::vector<std::pair<std::string, std::string>> IncludeTree(int files) {
    std::vector<std::pair<std::string, std::string>> tree;
    for (int i = 0; i < files; ++i) {
        std::string text = "Line of file " + std::to_string(i) + "\n";
        if (i + 1 < files) {
            const std::string next = "$_$_INCLUDE tree" + std::to_string(i + 1) + ".txt\n";
            text += next + next;
        }
        tree.emplace_back("tree" + std::to_string(i) + ".txt", text);
    }
    return tree;
}

// A small generator of pseudo-random numbers (xorshift64*): the same seed
// gives the same numbers on every machine and build.
class ShapeRandom {
public:
    explicit ShapeRandom(uint64_t seed) : state(seed ? seed : kNonZeroSeed) {}

    // A number below `bound` (the bias is far below notice for the small
    // bounds drawn here).
    unsigned Below(unsigned bound) { return static_cast<unsigned>((Next() >> 32) % bound); }

    template <size_t N>
    const char* Pick(const char* const (&list)[N]) {
        return list[Below(static_cast<unsigned>(N))];
    }

private:
    static constexpr uint64_t kNonZeroSeed = 0x9E3779B97F4A7C15ull;
    static constexpr uint64_t kMultiplier = 0x2545F4914F6CDD1Dull;

    uint64_t Next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * kMultiplier;
    }

    uint64_t state;
};

// The seed of the measured inputs.
inline constexpr uint64_t kMeasuredSeed = 7;

// The columns of the measured space-aligned tables: the positions of the
// name (and of the name with its tag), the date, the amount and the count;
// the city ends the line.
inline constexpr int kMeasuredNameWidth = 24;
inline constexpr int kMeasuredTaggedNameWidth = 44;
inline constexpr int kMeasuredDateWidth = 12;
inline constexpr int kMeasuredAmountWidth = 12;
inline constexpr int kMeasuredCountWidth = 8;

// Every how many rows of the comma-delimited input a city is quoted with a
// comma in it, and how many regions those cities name.
inline constexpr unsigned kMeasuredQuotedEvery = 7;
inline constexpr unsigned kMeasuredRegions = 9;

// The words of a paragraph of the measured prose: the least, and how many
// more it may have; and the width its lines are wrapped at.
inline constexpr unsigned kMeasuredLeastWords = 40;
inline constexpr unsigned kMeasuredMoreWords = 80;
inline constexpr size_t kMeasuredProseWidth = 72;

// The numbers of the measured wide table are below this.
inline constexpr unsigned kMeasuredWideBound = 1000;

inline constexpr const char* kMeasuredFirst[] = {"Ada",   "Bjorn", "Carmen", "Dmitri", "Eun-ji", "Farid",
                                                 "Greta", "Hiro",  "Ines",   "Jonas",  "Kwame",  "Lucia"};
inline constexpr const char* kMeasuredLast[] = {"Lovelace", "Nilsson", "Ortega", "Volkov", "Park",  "Rahimi",
                                                "Berg",     "Sato",    "Moreau", "Weber",  "Asante"};
inline constexpr const char* kMeasuredCities[] = {"Bergen", "Santiago de Chile", "Nagoya",      "Porto",
                                                  "Ulm",    "Addis Ababa",       "Quebec City", "Graz"};
inline constexpr const char* kMeasuredUtf8First[] = {"Zo\u00eb",      "J\u00fcrgen",
                                                     "\u674e",        "\u00c6r\u00f8sk\u00f8bing",
                                                     "\u00c9mile",    "\u0424\u0430\u0442\u0438\u043c\u0430",
                                                     "Gr\u00e9goire", "\u0386\u03bd\u03bd\u03b1",
                                                     "S\u00f8ren",    "\u5c0f\u6797",
                                                     "Ren\u00e9e",    "\u03a9mega"};
inline constexpr const char* kMeasuredUtf8Last[] = {
    "M\u00fcller",          "\u00d6zt\u00fcrk", "\u738b",
    "\u00d1\u00fa\u00f1ez", "Nov\u00e1k",       "\u0418\u0432\u0430\u043d\u043e\u0432",
    "\u0141ukasz",          "Garc\u00ed\u0430", "\u7530\u4e2d",
    "\u00d8rsted",          "Dvo\u0159\u00e1k"};
inline constexpr const char* kMeasuredUtf8Cities[] = {"Z\u00fcrich",
                                                      "S\u00e3o Paulo",
                                                      "\u6771\u4eac",
                                                      "Krak\u00f3w",
                                                      "Montr\u00e9al",
                                                      "\u041c\u043e\u0441\u043a\u0432\u0430",
                                                      "\u0391\u03b8\u03ae\u03bd\u03b1",
                                                      "K\u00f8benhavn",
                                                      "\u5317\u4eac",
                                                      "Reykjav\u00edk"};

// The characters of UTF-8 text: its bytes but those that go on a sequence.
inline size_t CharacterCount(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(),
                                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// `text` followed by blanks up to `width` display positions, and by one
// blank at least.
inline std::string MeasuredColumn(const std::string& text, int width) {
    std::string column = Padded(text, width);
    if (column.size() == text.size()) column += ' ';
    return column;
}

// The fields of the `n`th row of a measured table, the names and cities
// those of UTF-8 or not.
struct MeasuredFields {
    std::string name;
    std::string date;
    std::string amount;
    std::string count;
    std::string city;
};

inline MeasuredFields DrawMeasuredFields(ShapeRandom& random, unsigned n, bool utf8) {
    MeasuredFields fields;
    // One draw after the other, in the order written.
    fields.name = utf8 ? random.Pick(kMeasuredUtf8First) : random.Pick(kMeasuredFirst);
    fields.name += ' ';
    fields.name += utf8 ? random.Pick(kMeasuredUtf8Last) : random.Pick(kMeasuredLast);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", 1990 + n % 35, 1 + n % 12, 1 + n % 28);
    fields.date = text;
    const unsigned units = random.Below(1000000);
    std::snprintf(text, sizeof text, "%u.%02u", units, random.Below(100));
    fields.amount = text;
    fields.count = std::to_string(random.Below(100000));
    fields.city = utf8 ? random.Pick(kMeasuredUtf8Cities) : random.Pick(kMeasuredCities);
    return fields;
}

// The header and the dashed rule of a measured space-aligned table, its
// first column `nameWidth` positions wide.
inline void AppendMeasuredHead(std::string& text, int nameWidth) {
    text += MeasuredColumn("Name", nameWidth) + MeasuredColumn("Date", kMeasuredDateWidth) +
            MeasuredColumn("Amount", kMeasuredAmountWidth) + MeasuredColumn("Count", kMeasuredCountWidth) + "City\n";
    text += MeasuredColumn("----", nameWidth) + MeasuredColumn("----", kMeasuredDateWidth) +
            MeasuredColumn("------", kMeasuredAmountWidth) + MeasuredColumn("-----", kMeasuredCountWidth) + "----\n";
}

// A row of a measured space-aligned table; `tag` follows the name.
inline std::string MakeMeasuredRow(ShapeRandom& random, unsigned n, bool utf8, const char* tag = nullptr) {
    const MeasuredFields fields = DrawMeasuredFields(random, n, utf8);
    const std::string name = tag ? fields.name + tag : fields.name;
    return MeasuredColumn(name, tag ? kMeasuredTaggedNameWidth : kMeasuredNameWidth) +
           MeasuredColumn(fields.date, kMeasuredDateWidth) + MeasuredColumn(fields.amount, kMeasuredAmountWidth) +
           MeasuredColumn(fields.count, kMeasuredCountWidth) + fields.city + "\n";
}

// A row of the measured tab- or comma-delimited table.
inline std::string MakeMeasuredDelimitedRow(ShapeRandom& random, unsigned n, char delimiter) {
    MeasuredFields fields = DrawMeasuredFields(random, n, false);
    if (delimiter == ',' && n % kMeasuredQuotedEvery == 0)
        fields.city = "\"" + fields.city + ", Region " + std::to_string(n % kMeasuredRegions) + "\"";
    return fields.name + delimiter + fields.date + delimiter + fields.amount + delimiter + fields.count + delimiter +
           fields.city + "\n";
}

// A paragraph of the measured prose: words of the vocabulary, the first
// capitalised, the last followed by a full stop, wrapped; a blank line
// ends it.
inline std::string MakeMeasuredParagraph(ShapeRandom& random) {
    const unsigned words = kMeasuredLeastWords + random.Below(kMeasuredMoreWords);
    std::string paragraph, line;
    for (unsigned n = 0; n < words; ++n) {
        std::string word = random.Pick(kVocabulary);
        if (n == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
        if (n + 1 == words) word += '.';
        if (!line.empty() && line.size() + word.size() + 1 > kMeasuredProseWidth) {
            paragraph += line + "\n";
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    return paragraph + line + "\n\n";
}

// A row of the measured wide table.
inline std::string MakeMeasuredWideRow(ShapeRandom& random) {
    std::string row;
    for (int i = 0; i < kManyColumns; ++i) {
        if (i) row += '\t';
        row += std::to_string(random.Below(kMeasuredWideBound));
    }
    return row + "\n";
}

// `text` (holding a head already) followed by the lines `line(n)` makes
// for n = 0, 1, ... until it holds `characters` characters.
template <typename MakeLine>
void AppendMeasuredLines(std::string& text, size_t characters, MakeLine&& line) {
    size_t held = CharacterCount(text);
    for (unsigned n = 0; held < characters; ++n) {
        const std::string made = line(n);
        held += CharacterCount(made);
        text += made;
    }
}

// A measured input of `characters` characters or a few more.
inline void AppendMeasured(std::string& text, Shape shape, size_t characters) {
    ShapeRandom random(kMeasuredSeed);
    switch (shape) {
        case Shape::MeasuredSpace:
        case Shape::MeasuredUtf8: {
            const bool utf8 = shape == Shape::MeasuredUtf8;
            AppendMeasuredHead(text, kMeasuredNameWidth);
            AppendMeasuredLines(text, characters, [&](unsigned n) { return MakeMeasuredRow(random, n, utf8); });
            break;
        }
        case Shape::MeasuredTags:
            AppendMeasuredHead(text, kMeasuredTaggedNameWidth);
            AppendMeasuredLines(text, characters, [&](unsigned n) {
                return MakeMeasuredRow(random, n, false, random.Pick(kMixedTags));
            });
            break;
        case Shape::MeasuredTab:
        case Shape::MeasuredComma: {
            const char delimiter = shape == Shape::MeasuredTab ? '\t' : ',';
            for (const char* field : {"Name", "Date", "Amount", "Count", "City"}) {
                if (text.size()) text += delimiter;
                text += field;
            }
            text += '\n';
            AppendMeasuredLines(text, characters,
                                [&](unsigned n) { return MakeMeasuredDelimitedRow(random, n, delimiter); });
            break;
        }
        case Shape::MeasuredProse:
            AppendMeasuredLines(text, characters, [&](unsigned) { return MakeMeasuredParagraph(random); });
            break;
        case Shape::MeasuredShort:
            AppendMeasuredLines(text, characters, [&](unsigned n) {
                std::string line = random.Pick(kVocabulary);
                if (n % 2) {
                    line += ' ';
                    line += random.Pick(kVocabulary);
                }
                return line + "\n";
            });
            break;
        case Shape::MeasuredLong:
            AppendMeasuredLines(text, characters,
                                [&](unsigned) { return std::string(random.Pick(kVocabulary)) + " "; });
            text += '\n';
            break;
        case Shape::MeasuredWide:
            for (int i = 0; i < kManyColumns; ++i) {
                if (i) text += '\t';
                text += "c" + std::to_string(i);
            }
            text += '\n';
            AppendMeasuredLines(text, characters, [&](unsigned) { return MakeMeasuredWideRow(random); });
            break;
        default: break;  // not a measured shape
    }
}

// An input of `shape` of at least `bytes` bytes, in whole lines.
inline std::string MakeInput(Shape shape, size_t bytes) {
    std::string text;
    text.reserve(bytes + 256);
    switch (shape) {
        case Shape::SpaceAligned:
        case Shape::Utf8Table:
        case Shape::TaggedRows: {
            const char* lead = shape == Shape::TaggedRows ? kRowTag : "";
            AppendTableHead(text, std::strlen(lead));
            for (unsigned n = 1; text.size() < bytes; ++n) {
                text += shape == Shape::Utf8Table ? MakeUtf8Row(n) : MakeRow(n, lead);
                text += '\n';
            }
            break;
        }
        case Shape::TabDelimited:
        case Shape::CommaDelimited:
        case Shape::CommaRecords: {
            const char delimiter = shape == Shape::TabDelimited ? '\t' : ',';
            for (const char* field : {"Name", "Joined", "Amount", "Count", "Balance", "City"}) {
                if (text.size()) text += delimiter;
                text += field;
            }
            text += '\n';
            for (unsigned n = 1; text.size() < bytes; ++n) {
                text += MakeDelimitedRow(n, delimiter);
                if (shape == Shape::CommaRecords && n % 4 == 0) {
                    text += ",\"Note on the account";
                    for (unsigned line = 0; line < 1 + n % 3; ++line)
                        text += "\nchecked on day " + std::to_string(n);
                    text += '"';
                }
                text += '\n';
            }
            break;
        }
        case Shape::WideTabbed:
            for (int i = 0; i < kWideTableFields; ++i) {
                if (i) text += '\t';
                text += "h" + std::to_string(i);
            }
            text += '\n';
            while (text.size() < bytes) text += "x\n";
            break;
        case Shape::ManyColumns:
            for (int i = 0; i < kManyColumns; ++i) {
                if (i) text += '\t';
                text += "c" + std::to_string(i + 1);
            }
            text += '\n';
            for (unsigned n = 1; text.size() < bytes; ++n) {
                for (int i = 0; i < kManyColumns; ++i) {
                    if (i) text += '\t';
                    const unsigned h = (n * kManyColumns + static_cast<unsigned>(i)) * 2654435761u;
                    text += std::to_string((h >> 12) % 1000);
                }
                text += '\n';
            }
            break;
        case Shape::OneCharLines:
            for (unsigned n = 0; text.size() < bytes; ++n) {
                text += static_cast<char>('a' + (n * 2654435761u >> 16) % 26);
                text += '\n';
            }
            break;
        case Shape::DenseTags:
            for (unsigned n = 0; text.size() < bytes; ++n) {
                text += MakeDenseTagRow(n);
                text += '\n';
            }
            break;
        case Shape::UserTables:
            AppendTableHead(text, 0);
            for (unsigned n = 1; text.size() < bytes; ++n) {
                text += MakeRow(n);
                text += '\n';
                if (n % 10 != 0) continue;
                text += "$_$_BEGIN_USER_TABLE\n$_$_NEW_ROW head\n$_$_NEW_CELL\nNote\n$_$_NEW_CELL\nRow\n";
                text += "$_$_NEW_ROW\n$_$_NEW_CELL\nchecked\n$_$_NEW_CELL\n" + std::to_string(n) + "\n";
                text += "$_$_END_USER_TABLE\n";
            }
            break;
        case Shape::PipeRows:
            text += "| Name | Joined | Amount | Count | Note |\n|---|---|---|---|---|\n";
            for (unsigned n = 1; text.size() < bytes; ++n) {
                text += MakePipeRow(n);
                text += '\n';
            }
            break;
        case Shape::TagMixRows:
            AppendTableHead(text, kWidestMixedTag);
            for (unsigned n = 1; text.size() < bytes; ++n) {
                text += MakeTagMixRow(n);
                text += '\n';
            }
            break;
        case Shape::VariableLookups:
        case Shape::UnresolvedLookups:
            // A definition and a row take less than 72 bytes.
            AppendVariableLookups(text, bytes / 60 + 1, shape == Shape::VariableLookups);
            break;
        case Shape::UserTableRow:
        case Shape::UserTableColumn:
            text += "$_$_BEGIN_USER_TABLE\n";
            if (shape == Shape::UserTableRow) text += "$_$_NEW_ROW\n";
            while (text.size() < bytes)
                text += shape == Shape::UserTableRow ? "$_$_NEW_CELL\nx\n" : "$_$_NEW_ROW\n$_$_NEW_CELL\nx\n";
            text += "$_$_END_USER_TABLE\n";
            break;
        case Shape::VocabularyLines: AppendVocabularyLines(text, bytes); break;
        case Shape::VocabularyLongLine: AppendVocabularyLongLine(text, bytes); break;
        case Shape::Prose: AppendProse(text, bytes); break;
        case Shape::OneLongLine: AppendOneLongLine(text, bytes); break;
        case Shape::ShortLines: AppendShortLines(text, bytes); break;
        case Shape::MeasuredSpace:
        case Shape::MeasuredTab:
        case Shape::MeasuredComma:
        case Shape::MeasuredUtf8:
        case Shape::MeasuredProse:
        case Shape::MeasuredShort:
        case Shape::MeasuredLong:
        case Shape::MeasuredTags:
        case Shape::MeasuredWide: AppendMeasured(text, shape, bytes); break;
    }
    return text;
}

}  // namespace input_shapes
