/*
 * Checks TabConfig, ColConfig and the table width readers. The checks cover the policy values
 * taken from the table policy catalogue, the column layout read from TABLE_LAYOUT text, the reset
 * and copy rules, and the widths each output format gets. Reported collects what FC writes to
 * standard error, so each case can check for silence or for the exact message. ExpectColumns
 * checks a laid-out configuration column by column. The State helpers pack the fourteen analysis
 * ints so they can be compared whole with the reset arrays or with another configuration.
 */
#include "policies/tab_config.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "foundation/string_list.h"
#include "foundation/text_file.h"
#include "policies/fc.h"

namespace {

// What FC reports while `action` runs (without a Context it writes to
// standard error).
template <typename Action>
std::string Reported(Action action) {
    // Capture begins before the action runs, so every message it writes is caught;
    // GetCapturedStderr ends the capture and hands back the text.
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

// First (= last) column index of each laid-out column; every one valid.
void ExpectColumns(const TabConfig& config, const std::vector<int>& indexes, const char* what) {
    // Each column here spans one index, so its first and last column are the same and must be
    // marked valid.
    ASSERT_EQ(config.columnCount, static_cast<int>(indexes.size())) << what;
    ASSERT_EQ(config.columns.size(), indexes.size()) << what;
    for (int i = 0; i < config.columnCount; ++i) {
        EXPECT_EQ(config.Column(i)->firstColumn, indexes[i]) << what << " column " << i;
        EXPECT_EQ(config.Column(i)->lastColumn, indexes[i]) << what << " column " << i;
        EXPECT_EQ(config.Column(i)->valid, 1) << what << " column " << i;
    }
}

// Values the analysis state must hold after a reset, given positionally in the order
// StateBeforeColumns and StateAfterColumns use; for example lastGap, the eighth after-column
// entry, resets to 6.
constexpr std::array<int, 4> kAnalysisAReset{0, 0, 0, 0};
constexpr std::array<int, 10> kAnalysisBReset{0, 0, 0, 0, -1, 1, -1, 6, 0, 0};

// The fourteen analysis-state ints in declared order: the four before the
// columns and the ten after them.
std::array<int, 4> StateBeforeColumns(const TabConfig& c) {
    return {c.centreTable, c.totalWidth, c.widthIsPercent, c.specifiedWidth};
}
std::array<int, 10> StateAfterColumns(const TabConfig& c) {
    return {c.dotLeadersUsed,    c.stubIndentUsed,     c.largestStubIndent, c.extraWidth,      c.indentPosition,
            c.defaultVAlignment, c.smallestStubIndent, c.lastGap,           c.rowsCarryVAlign, c.reservedState};
}
// Fills the fields in the same order the State helpers read them, so reading back a configuration
// set with a and b returns a and b.
void SetState(TabConfig& c, const std::array<int, 4>& a, const std::array<int, 10>& b) {
    c.centreTable = a[0], c.totalWidth = a[1], c.widthIsPercent = a[2], c.specifiedWidth = a[3];
    c.dotLeadersUsed = b[0], c.stubIndentUsed = b[1], c.largestStubIndent = b[2], c.extraWidth = b[3];
    c.indentPosition = b[4], c.defaultVAlignment = b[5], c.smallestStubIndent = b[6], c.lastGap = b[7];
    c.rowsCarryVAlign = b[8], c.reservedState = b[9];
}

}  // namespace

// A fresh configuration must mirror the catalogue entry for every policy, with nothing marked as
// set.
TEST(TabConfig, NewConfigurationHoldsTheCatalogueDefaults) {
    TabConfig config;
    for (int i = 0; i < kTablePolicyCount; ++i) {
        const TabPol id = static_cast<TabPol>(i);
        const TablePolicyDefinition& definition = GetTablePolicyDefinition(id);
        const PolicyValue& value = config.Policy(id);
        EXPECT_EQ(value.key.str(), definition.key);
        EXPECT_EQ(value.kind, definition.kind) << definition.key;
        EXPECT_EQ(value.category, definition.category) << definition.key;
        EXPECT_EQ(value.isSet, 0) << definition.key;
        // A non-empty colour default is stored with a leading "#". An empty colour default stays
        // empty and is checked by the plain text branch.
        if (definition.kind == kPolicyColour && definition.defaultText[0] != '\0') {
            // Colour defaults are kept normalised, as a policy line would give them.
            EXPECT_EQ(config.GetText(id).str(), std::string("#") + definition.defaultText) << definition.key;
        } else if (definition.kind == kPolicyText || definition.kind == kPolicyColour) {
            EXPECT_EQ(config.GetText(id).str(), definition.defaultText) << definition.key;
        } else {
            EXPECT_EQ(config.GetInt(id), definition.defaultNumber) << definition.key;
        }
    }
    // No layout has been parsed yet, so there are no columns and both state blocks hold their
    // reset values.
    EXPECT_EQ(config.columnCount, 0);
    EXPECT_EQ(StateBeforeColumns(config), kAnalysisAReset);
    EXPECT_EQ(StateAfterColumns(config), kAnalysisBReset);
}

// The "[Table generation]" lines of a new configuration in the writer's
// order, the optional Ints written "(none)" when 0 or less.
TEST(TabConfig, NewConfigurationWritesItsDefaults) {
    // writerPosition is 1-based, so order[0] must carry position 1, order[1] position 2, and so
    // on.
    const std::vector<TabPol>& order = TablePoliciesInWriterOrder();
    ASSERT_EQ(order.size(), 27u);  // all but DOT_LEADERS colouring
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(GetTablePolicyDefinition(order[i]).writerPosition, static_cast<int>(i) + 1);

    TabConfig config;
    StringList lines;
    TextFile sink;
    sink.outputList = &lines;
    for (TabPol id : order) {
        // Only the caption is skipped here, which is why 27 policies in writer order give the 26
        // lines checked below.
        if (GetTablePolicyDefinition(id).onlyWhenSet) continue;  // the caption: written only when set
        if (GetTablePolicyDefinition(id).optionalInt)
            WriteOptionalIntLine(sink, true, static_cast<const IntPolicyValue&>(config.Policy(id)));
        else
            config.Policy(id).WriteLine(sink, true);
    }
    ASSERT_EQ(lines.count, 26);
    // Finds the first line that starts with key (rfind at 0 is a prefix test), takes the text
    // after the first ": " and trims trailing spaces. It returns "missing" when no line matches,
    // so a failed comparison shows why.
    auto valueOf = [&](const std::string& key) {
        for (int i = 0; i < lines.count; ++i) {
            std::string line = lines.TextAt(i);
            if (line.rfind(key, 0) != 0) continue;
            std::string value = line.substr(line.find(": ") + 2);
            while (!value.empty() && value.back() == ' ') value.pop_back();
            return value;
        }
        return std::string("missing");
    };
    EXPECT_EQ(valueOf("Default TABLE cell spacing"), "2");
    EXPECT_EQ(valueOf("Default TABLE cell padding"), "2");
    // Border size is an optional Int whose default is 0 or less, so the optional-int writer prints
    // "(none)".
    EXPECT_EQ(valueOf("Default TABLE border size"), "(none)");
    EXPECT_EQ(valueOf("Table extending factor"), "5");
    EXPECT_EQ(valueOf("Could be blank line separated"), "Yes");
    EXPECT_EQ(std::string(lines.TextAt(0)).rfind("Use <CODE>..</CODE> markup", 0), 0u);
}

TEST(TabConfig, RegisterReturnsToTheCatalogueState) {
    FC set;
    TabConfig config;
    config.SetInt(TabPol::CellSpacing, 9);
    config.SetText(TabPol::TableColour, "Red");
    config.lastGap = 0;
    config.separationAsGiven = 1;
    config.tableFont.SetFaceName(TextString("Arial"));
    // A count of 2 followed by positions 1 and 10 gives columns at indexes 0 and 9.
    config.ParseTableLayoutTag(set, TextString("2, 1, 10"));
    ASSERT_EQ(config.columnCount, 2);

    // Registering with false returns -1 and puts every policy, flag, font and column back to its
    // fresh value, including the lastGap that was set to 0 above.
    EXPECT_EQ(config.RegisterTabConfigPolicies(false), -1);
    EXPECT_EQ(config.separationAsGiven, 0);
    EXPECT_EQ(config.GetInt(TabPol::CellSpacing), 2);
    EXPECT_FALSE(config.IsSet(TabPol::CellSpacing));
    EXPECT_EQ(config.GetText(TabPol::TableColour).str(), "");
    EXPECT_EQ(StateAfterColumns(config), kAnalysisBReset);
    EXPECT_EQ(config.tableFont.faceName.str(), FontSpec().faceName.str());
    EXPECT_EQ(config.columnCount, 0);
    EXPECT_TRUE(config.columns.empty());
}

TEST(TabConfig, LayoutTextsThatParse) {
    FC set;
    struct Case {
        const char* text;
        std::vector<int> indexes;
    };
    // The first number is the column count and the rest are 1-based positions stored 0-based, so
    // 20 becomes 19. The tag name may be absent, in lower case, wrapped in [[ ]] or prefixed with
    // $_$_. Commas or spaces separate the numbers.
    const std::vector<Case> cases = {
        {"3, 1, 20, 40", {0, 19, 39}},
        {"TABLE_LAYOUT 3, 1, 20, 40", {0, 19, 39}},
        {"[[TABLE_LAYOUT 2,5,9]]", {4, 8}},
        {"$_$_TABLE_LAYOUT 2 5 9", {4, 8}},
        {"table_layout 1, 7", {6}},
        {"1, 4, 8", {3}},  // arguments beyond the count are not read
        {"0", {}},
    };
    for (const Case& c : cases) {
        TabConfig config;
        // A layout that parses writes nothing to standard error.
        const std::string shown = Reported([&] { config.ParseTableLayoutTag(set, TextString(c.text)); });
        EXPECT_EQ(shown, "") << c.text;
        ExpectColumns(config, c.indexes, c.text);
    }
}

// Each case starts from a "2, 5, 9" layout ({4, 8}) that must survive the failed parse. kLayout
// covers a readable count with too few or bad positions; kTag covers text that is not read as a
// layout at all.
TEST(TabConfig, LayoutFailuresKeepTheOldColumns) {
    FC set;
    const char* const kLayout = "TAG ERROR: Failed to parse table layout";
    const char* const kTag = "TAG ERROR: Failed to parse TABLE_LAYOUT";
    struct Case {
        const char* text;
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {"3, 1, 20", kLayout}, {"2, 1, x", kLayout}, {"2, , 4", kLayout}, {"three", kTag}, {"", kTag},
        {"[[TABLE_LAYOUT [[2, 1, 2]]", kTag},
        // A negative count would otherwise clear the columns and leave a
        // negative column count behind.
        {"-1", kTag},
        // A text that names another tag is not a layout.
        {"[[FONT TABLE_LAYOUT 1, 2]]", kTag},
    };
    // clang-format on
    for (const Case& c : cases) {
        TabConfig config;
        config.ParseTableLayoutTag(set, TextString("2, 5, 9"));
        const std::string shown = Reported([&] { config.ParseTableLayoutTag(set, TextString(c.text)); });
        EXPECT_NE(shown.find(c.message), std::string::npos) << c.text << ": " << shown;
        // Exactly one of the two messages may appear for each case.
        EXPECT_EQ(shown.find(c.message == kLayout ? kTag : kLayout), std::string::npos) << c.text;
        ExpectColumns(config, {4, 8}, c.text);
    }
}

// HideColumn takes 1-based column numbers and ignores 0, negatives and numbers past the count,
// even when no columns exist yet. Hiding 3 marks index 2 only.
TEST(TabConfig, HideColumnIgnoresNumbersOutOfRange) {
    FC set;
    TabConfig config;
    config.HideColumn(1);  // no columns yet
    config.ParseTableLayoutTag(set, TextString("3, 1, 20, 40"));
    for (int column : {0, -1, 4, 1000}) config.HideColumn(column);
    config.HideColumn(3);
    EXPECT_EQ(config.Column(0)->hidden + config.Column(1)->hidden, 0);
    EXPECT_EQ(config.Column(2)->hidden, 1);
}

// Copying must clone each column font and keep the set flags, hidden marks and state, so later
// changes to the copy leave the original untouched.
TEST(TabConfig, CopyIsDeep) {
    FC set;
    TabConfig original;
    original.ParseTableLayoutTag(set, TextString("3, 1, 20, 40"));
    original.HideColumn(1);
    original.HideColumn(3);
    for (int i = 0; i < 3; ++i) {
        original.Column(i)->font = std::make_unique<FontSpec>();
        original.Column(i)->font->SetFaceName(TextString("Courier New"));
    }
    original.SetInt(TabPol::HeaderRows, 2);
    original.SetText(TabPol::Width, "80%");
    SetState(original, {1, 2, 3, 4}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    original.tableFont.SetFaceName(TextString("Arial"));
    original.separationAsGiven = 1;

    TabConfig copy(original);
    EXPECT_EQ(copy.separationAsGiven, 1);
    ExpectColumns(copy, {0, 19, 39}, "copy");
    EXPECT_EQ(copy.Column(0)->hidden, 1);
    EXPECT_EQ(copy.Column(1)->hidden, 0);
    EXPECT_EQ(copy.Column(2)->hidden, 1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(copy.Column(i)->font, nullptr);
        EXPECT_NE(copy.Column(i)->font.get(), original.Column(i)->font.get());
        EXPECT_EQ(copy.Column(i)->font->faceName.str(), "Courier New");
    }
    EXPECT_EQ(copy.GetInt(TabPol::HeaderRows), 2);
    EXPECT_TRUE(copy.IsSet(TabPol::HeaderRows));
    EXPECT_EQ(copy.GetText(TabPol::Width).str(), "80%");
    EXPECT_FALSE(copy.IsSet(TabPol::CellSpacing));
    EXPECT_EQ(StateBeforeColumns(copy), StateBeforeColumns(original));
    EXPECT_EQ(StateAfterColumns(copy), StateAfterColumns(original));
    EXPECT_EQ(copy.tableFont.faceName.str(), "Arial");

    // The original must keep its own font name and its unhidden second column after the copy is
    // changed.
    copy.Column(0)->font->SetFaceName(TextString("Times New Roman"));
    copy.HideColumn(2);
    EXPECT_EQ(original.Column(0)->font->faceName.str(), "Courier New");
    EXPECT_EQ(original.Column(1)->hidden, 0);
}

// Assignment makes the configurations equal, also when the source has no
// layout; assignment to itself keeps everything.
TEST(TabConfig, Assignment) {
    FC set;
    TabConfig config;
    config.ParseTableLayoutTag(set, TextString("2, 3, 6"));
    config.Column(1)->font = std::make_unique<FontSpec>();
    config.SetInt(TabPol::BorderSize, 4);
    // Assigning through a reference is assignment to itself, and the columns, fonts and set flags
    // must all survive it.
    TabConfig& same = config;
    config = same;
    ExpectColumns(config, {2, 5}, "self");
    EXPECT_NE(config.Column(1)->font, nullptr);
    EXPECT_TRUE(config.IsSet(TabPol::BorderSize));

    // Assigning a fresh configuration drops the layout and clears the set flags.
    config = TabConfig();
    EXPECT_EQ(config.columnCount, 0);
    EXPECT_TRUE(config.columns.empty());
    EXPECT_FALSE(config.IsSet(TabPol::BorderSize));
}

// SetColumnCount copies the first n columns of the source, so a count of 1 takes only the column
// at index 2 from "2, 3, 6".
TEST(TabConfig, SetColumnCount) {
    FC set;
    TabConfig source;
    source.ParseTableLayoutTag(set, TextString("2, 3, 6"));
    TabConfig target;
    target.SetColumnCount(1, &source);
    ExpectColumns(target, {2}, "first of the source");

    // A source with fewer columns than asked for gives reset ones for the rest.
    target.SetColumnCount(3, &source);
    ASSERT_EQ(target.columnCount, 3);
    // The second column comes from the source's second one, and the third, which the source lacks,
    // is a reset column.
    EXPECT_EQ(target.Column(1)->firstColumn, 5);
    EXPECT_EQ(target.Column(2)->valid, 0);
    EXPECT_EQ(target.Column(2)->firstColumn, -1);

    // The configuration may be its own source and keeps its columns unchanged.
    source.SetColumnCount(2, &source);  // the configuration itself as source
    ExpectColumns(source, {2, 5}, "own source");

    // A negative count leaves no columns at all rather than a negative count.
    target.SetColumnCount(-3, nullptr);
    EXPECT_EQ(target.columnCount, 0);
    EXPECT_TRUE(target.columns.empty());
}

// The three delimited and user table names are accepted silently and leave the existing "1, 4"
// layout ({3}) in place.
TEST(TabConfig, TableBeginTags) {
    FC set;
    for (const char* name : {"BEGIN_DELIMITED_TABLE", "BEGIN_COMMA_DELIMITED_TABLE", "BEGIN_USER_TABLE"}) {
        TabConfig config;
        config.ParseTableLayoutTag(set, TextString("1, 4"));
        const std::string shown =
            Reported([&] { SetTabConfigFromTag(config, set, name, TextString("$_$_BEGIN_USER_TABLE")); });
        EXPECT_EQ(shown, "") << name;
        ExpectColumns(config, {3}, name);
    }
    TabConfig config;
    std::string shown =
        Reported([&] { SetTabConfigFromTag(config, set, "BEGIN_TABLE", TextString("[[BEGIN_TABLE]]")); });
    // Any other name is reported as a tag error naming the tag, then a tab and the tag text.
    EXPECT_NE(shown.find("TAG ERROR: Setting table config from tag BEGIN_TABLE\n\t[[BEGIN_TABLE]]"),
              std::string::npos)
        << shown;
    // Names are compared exactly.
    shown = Reported([&] { SetTabConfigFromTag(config, set, "begin_user_table", TextString("x")); });
    EXPECT_NE(shown.find("TAG ERROR: Setting table config from tag begin_user_table\n\tx"), std::string::npos);
}

// ---------------------------------------------------------------------------
// ColConfig

TEST(ColConfig, FromLayoutTextAndReset) {
    struct Case {
        const char* text;
        int valid;
        int index;
    };
    // The text is one 1-based number and may have surrounding spaces. Anything else, including
    // trailing letters or an empty text, gives an invalid column with index -1.
    const Case cases[] = {{"20", 1, 19}, {"1", 1, 0}, {" 3 ", 1, 2}, {"x", 0, -1}, {"", 0, -1}, {"2b", 0, -1}};
    for (const Case& c : cases) {
        ColConfig column{TextString(c.text)};
        EXPECT_EQ(column.valid, c.valid) << c.text;
        EXPECT_EQ(column.firstColumn, c.index) << c.text;
        EXPECT_EQ(column.lastColumn, c.index) << c.text;
    }

    ColConfig column(TextString("7"));
    column.alignment = 3;
    column.font = std::make_unique<FontSpec>();
    column.hidden = 1;
    column.fallbackWidth = 40;
    column.offset = 3;
    column.Reset();  // keeps validity and span
    EXPECT_EQ(column.valid, 1);
    EXPECT_EQ(column.firstColumn, 6);
    EXPECT_EQ(column.lastColumn, 6);
    // After Reset the alignment is 1, there is no font, nothing is hidden, fallbackWidth is -1 and
    // offset is 0.
    EXPECT_EQ(column.alignment, 1);
    EXPECT_EQ(column.font, nullptr);
    EXPECT_EQ(column.hidden, 0);
    EXPECT_EQ(column.fallbackWidth, -1);
    EXPECT_EQ(column.offset, 0);
}

// Format 0 scales the width: 30 gives 40, 100 gives 134 and -5 gives -6, and a huge width stops at
// INT_MAX. Format 1 keeps a positive width; a zero width with fallback 25 gives 25, and the other
// cases give 50. Format 2 returns the width unchanged.
TEST(ColConfig, WidthsByFormat) {
    struct Case {
        int width, fallback, html, rtf, other;
    };
    // clang-format off
    const Case cases[] = {
        {30, -1, 40, 30, 30}, {0, -1, 0, 50, 0},       {0, 25, 0, 25, 0},
        {0, 0, 0, 50, 0},     {-5, 25, -6, 50, -5},    {100, -1, 134, 100, 100},
        // Scaling does not overflow.
        {2000000000, -1, 2147483647, 2000000000, 2000000000},
    };
    // clang-format on
    for (const Case& c : cases) {
        ColConfig column;
        column.width = c.width;
        column.fallbackWidth = c.fallback;
        EXPECT_EQ(column.GetWidth(0), c.html) << c.width << "/" << c.fallback;
        EXPECT_EQ(column.GetWidth(1), c.rtf) << c.width << "/" << c.fallback;
        EXPECT_EQ(column.GetWidth(2), c.other) << c.width << "/" << c.fallback;
    }
    ColConfig column;
    column.spacing = 10;
    column.offset = 3;
    // Format 0 adds the offset to the spacing (10 + 3 = 13) and scales the offset (3 gives 4);
    // format 1 uses both as they are.
    EXPECT_EQ(column.GetSpacing(0), 13);
    EXPECT_EQ(column.GetSpacing(1), 10);
    EXPECT_EQ(column.GetOffset(0), 4);
    EXPECT_EQ(column.GetOffset(1), 3);
    EXPECT_EQ(column.GetCharWidth(), 0);
    column.firstChar = 5;
    column.lastChar = 9;
    // The character width counts both ends, so characters 5 to 9 give 9 - 5 + 1 = 5.
    EXPECT_EQ(column.GetCharWidth(), 5);
}

// A column copy owns a separate font, so renaming the copy's font leaves the original's "Arial".
TEST(ColConfig, CopiesAreDeep) {
    ColConfig original(TextString("4"));
    original.font = std::make_unique<FontSpec>();
    original.font->SetFaceName(TextString("Arial"));
    original.stubWidth = 8;

    ColConfig copy(original);
    ASSERT_NE(copy.font, nullptr);
    EXPECT_NE(copy.font.get(), original.font.get());
    EXPECT_EQ(copy.firstColumn, 3);
    EXPECT_EQ(copy.stubWidth, 8);
    copy.font->SetFaceName(TextString("Symbol"));
    EXPECT_EQ(original.font->faceName.str(), "Arial");

    // Assignment from a column without a font removes the target's font, while assignment to
    // itself keeps it.
    copy = ColConfig();  // a source without a font leaves none
    EXPECT_EQ(copy.font, nullptr);
    ColConfig& same = original;
    original = same;
    ASSERT_NE(original.font, nullptr);
    EXPECT_EQ(original.font->faceName.str(), "Arial");
}

// A table width is a whole number of pixels or per cent; nothing else is
// ever written into the TABLE tag as one.
TEST(TabConfig, TableWidths) {
    // ReadTableWidth accepts only digits with at most one trailing %, and clamps overflow to
    // INT_MAX. IsTableWidth also requires at most 100 per cent or 100000 pixels. A sign, a space,
    // a doubled % or any text after the digits makes both reject it.
    const struct {
        const char* text;
        bool read;
        int number;
        bool percent;
        bool usable;
    } cases[] = {
        {"640", true, 640, false, true},
        {"50%", true, 50, true, true},
        {"0", true, 0, false, true},
        {"100%", true, 100, true, true},
        {"101%", true, 101, true, false},
        {"100000", true, 100000, false, true},
        {"100001", true, 100001, false, false},
        {"99999999999", true, INT_MAX, false, false},
        {"", false, 0, false, false},
        {"%", false, 0, false, false},
        {"-5", false, 0, false, false},
        {"+5", false, 0, false, false},
        {"5 %", false, 0, false, false},
        {"50%%", false, 0, false, false},
        {"50\" onmouseover=\"alert(1)", false, 0, false, false},
    };
    for (const auto& c : cases) {
        // The outputs are checked only when the text was read, so a failed read may leave them as
        // they were.
        int number = -1;
        bool percent = false;
        EXPECT_EQ(ReadTableWidth(TextString(c.text), &number, &percent), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(number, c.number) << c.text;
            EXPECT_EQ(percent, c.percent) << c.text;
        }
        EXPECT_EQ(IsTableWidth(TextString(c.text)), c.usable) << c.text;
    }
}
