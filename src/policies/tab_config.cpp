// Table configuration: the 28 table policies, the per-column configurations
// of a TABLE_LAYOUT, the table-analysis state and the table font.
#include "policies/output_formats.h"
#include "policies/tab_config.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "analysis/inline_tag_args.h"
#include "policies/catalogue_tokens.h"
#include "policies/fc.h"

// ---------------------------------------------------------------------------
// The table policy catalogue

namespace {

using namespace catalogue_tokens;

// Built from tab_config.def: each TABLE_POLICY line becomes one definition, and its flags argument
// becomes two booleans, true only for WriteFlag::OptionalInt and only for WriteFlag::WhenSet.
// GetTablePolicyDefinition indexes this array by the TabPol value, and the policies vector is
// filled in array order, so entry i must carry id i.
const TablePolicyDefinition kTablePolicies[] = {
#define TABLE_POLICY(id, key, kind, category, number, text, writer, flags) \
    {TabPol::id,                                                           \
     key,                                                                  \
     kind,                                                                 \
     category,                                                             \
     number,                                                               \
     text,                                                                 \
     writer,                                                               \
     (flags) == WriteFlag::OptionalInt,                                    \
     (flags) == WriteFlag::WhenSet},
#include "policies/tab_config.def"
#undef TABLE_POLICY
};
// A definition file that drops or adds an entry fails to compile here.
static_assert(sizeof(kTablePolicies) / sizeof(kTablePolicies[0]) == kTablePolicyCount,
              "one definition per table policy");

// One inclusive bound pair for a policy listed with TABLE_POLICY_RANGE.
struct TablePolicyRange {
    TabPol id;
    int minimum;
    int maximum;
};
// A second pass over the same definition file: TABLE_POLICY expands to nothing, so only the range
// lines make entries. Every id listed must be an Int policy, since RegisterTabConfigPolicies casts
// it to IntPolicyValue.
const TablePolicyRange kTablePolicyRanges[] = {
#define TABLE_POLICY(id, key, kind, category, number, text, writer, flags)
#define TABLE_POLICY_RANGE(id, minimum, maximum) {TabPol::id, minimum, maximum},
#include "policies/tab_config.def"
#undef TABLE_POLICY_RANGE
#undef TABLE_POLICY
};

// These kinds are read and written through iValue by GetInt and SetInt; GetText and SetText treat
// every other kind as a text value.
bool IsNumberKind(int kind) { return kind == kPolicyInt || kind == kPolicyBool || kind == kPolicyAlignment; }

// HTML widths are given in pixels, about 1.34 per character-width unit.
int ScaleForHtml(int value) {
    // Done in 64 bits so that value * 134 cannot overflow int. For example 100 gives 134 and 75
    // gives 10050 / 100 = 100; division truncates toward zero, so -1 gives -1.
    const int64_t scaled = static_cast<int64_t>(value) * 134 / 100;
    // Clamping only matters for inputs near the int limits, where the scaled value would not fit.
    return static_cast<int>(std::clamp<int64_t>(scaled, INT_MIN, INT_MAX));
}

}  // namespace

// Linear search of the range table. When the id has no range it returns false and leaves both
// outputs untouched.
bool GetTablePolicyRange(TabPol id, int* minimum, int* maximum) {
    for (const TablePolicyRange& range : kTablePolicyRanges)
        if (range.id == id) {
            *minimum = range.minimum;
            *maximum = range.maximum;
            return true;
        }
    return false;
}

// A policy without a range accepts any value; a ranged one accepts only values within the bounds,
// both ends included.
bool TablePolicyAllows(TabPol id, int value) {
    int minimum = 0, maximum = 0;
    return !GetTablePolicyRange(id, &minimum, &maximum) || (value >= minimum && value <= maximum);
}

// Accepts a run of ASCII digits with an optional trailing '%': "50%" gives 50 with percent set,
// while "", "%" and "12px" are refused. Note that *percent is written even when the text is
// refused.
bool ReadTableWidth(const TextString& text, int* number, bool* percent) {
    const std::string_view width = text.view();
    *percent = !width.empty() && width.back() == '%';
    const std::string_view digits = *percent ? width.substr(0, width.size() - 1) : width;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(),
                                       [](char c) { return IsAsciiDigit(static_cast<unsigned char>(c)); }))
        return false;
    int64_t value = 0;
    // The accumulation saturates at INT_MAX, so an overlong run of digits reads as INT_MAX instead
    // of wrapping.
    for (const char c : digits) value = std::min<int64_t>(value * 10 + (c - '0'), INT_MAX);
    *number = static_cast<int>(value);
    return true;
}

// The limit depends on the unit: kMaxTableWidthPercent for a percentage, kMaxTableWidthPixels
// otherwise. A saturated number is refused whenever the limit is below INT_MAX.
bool IsTableWidth(const TextString& text) {
    int number = 0;
    bool percent = false;
    return ReadTableWidth(text, &number, &percent) &&
           number <= (percent ? kMaxTableWidthPercent : kMaxTableWidthPixels);
}

// An id outside the catalogue gets a static definition with id Count, an empty key and zero kind
// and writer position, instead of reading past the array.
const TablePolicyDefinition& GetTablePolicyDefinition(TabPol id) {
    static const TablePolicyDefinition kNone{TabPol::Count, "", 0, 0, 0, "", 0, false, false};
    const int index = static_cast<int>(id);
    if (index < 0 || index >= kTablePolicyCount) return kNone;
    return kTablePolicies[index];
}

const std::vector<TabPol>& TablePoliciesInWriterOrder() {
    // Built once, on the first call.
    static const std::vector<TabPol> order = [] {
        std::vector<const TablePolicyDefinition*> written;
        // Only definitions with a positive writer position are written out.
        for (const TablePolicyDefinition& definition : kTablePolicies)
            if (definition.writerPosition > 0) written.push_back(&definition);
        // A stable sort keeps catalogue order among definitions that share a position.
        std::stable_sort(written.begin(), written.end(),
                         [](const TablePolicyDefinition* a, const TablePolicyDefinition* b) {
                             return a->writerPosition < b->writerPosition;
                         });
        std::vector<TabPol> ids;
        ids.reserve(written.size());
        for (const TablePolicyDefinition* definition : written) ids.push_back(definition->id);
        return ids;
    }();
    return order;
}

// ---------------------------------------------------------------------------
// ColConfig

ColConfig::ColConfig(const ColConfig& other) { *this = other; }

// A deep copy: the font is cloned, so two configurations never share one FontSpec, and a null font
// stays null. The copy constructor delegates here.
ColConfig& ColConfig::operator=(const ColConfig& other) {
    if (this == &other) return *this;
    valid = other.valid;
    firstColumn = other.firstColumn;
    lastColumn = other.lastColumn;
    alignment = other.alignment;
    font = other.font ? std::make_unique<FontSpec>(*other.font) : nullptr;
    hidden = other.hidden;
    vAlignment = other.vAlignment;
    fallbackWidth = other.fallbackWidth;
    gutterWidth = other.gutterWidth;
    stubWidth = other.stubWidth;
    stubIndent = other.stubIndent;
    lastChar = other.lastChar;
    firstChar = other.firstChar;
    width = other.width;
    spacing = other.spacing;
    offset = other.offset;
    return *this;
}

// The text is the 1-based column number of a TABLE_LAYOUT argument; the
// column is valid only when it reads as a number.
ColConfig::ColConfig(const TextString& text) {
    int position = -1;
    // For example "12" gives firstColumn and lastColumn 11. Text that does not read as a number
    // leaves the column invalid, and ParseTableLayoutTag stops at it.
    if (text.ToInteger('1', &position)) {
        valid = 1;
        firstColumn = position - 1;
        lastColumn = position - 1;
    }
}

// Clears only the layout values; valid, firstColumn and lastColumn keep the column's identity.
void ColConfig::Reset() {
    alignment = 1;
    font.reset();
    hidden = 0;
    vAlignment = -1;
    fallbackWidth = -1;
    gutterWidth = -1;
    stubWidth = -1;
    stubIndent = -1;
    lastChar = 0;
    firstChar = 0;
    width = 0;
    spacing = 0;
    offset = 0;
}

// A lastChar of 0 means no character span. For example firstChar 3 and lastChar 7 give 5.
int ColConfig::GetCharWidth() const { return lastChar > 0 ? lastChar - firstChar + 1 : 0; }

int ColConfig::GetWidth(int format) const {
    switch (format) {
        case kOutputHTML: return ScaleForHtml(width);
        case kOutputRTF: {
            // RTF takes width, falls back to fallbackWidth, and uses 50 when neither is positive.
            // For example width 0 with fallbackWidth -1 gives 50.
            const int result = width != 0 ? width : fallbackWidth;
            return result > 0 ? result : 50;
        }
        default: return width;
    }
}

int ColConfig::GetSpacing(int format) const { return format == kOutputHTML ? ScaleForHtml(spacing) : spacing; }

int ColConfig::GetOffset(int format) const { return format == kOutputHTML ? ScaleForHtml(offset) : offset; }

// ---------------------------------------------------------------------------
// TabConfig

TabConfig::TabConfig() {
    // One value per catalogue entry in array order, so policies[i] belongs to definition i; each
    // value is then named and ranged.
    policies.reserve(kTablePolicyCount);
    for (const TablePolicyDefinition& definition : kTablePolicies)
        policies.push_back(MakePolicyValue(definition.kind));
    RegisterTabConfigPolicies(true);
}

// Delegating to the default constructor builds the policies vector with matching kinds first,
// because CopyFrom copies it index by index.
TabConfig::TabConfig(const TabConfig& other) : TabConfig() { CopyFrom(other); }

TabConfig& TabConfig::operator=(const TabConfig& other) {
    // A self-assignment needs no check here, because CopyFrom returns at once for it.
    CopyFrom(other);
    return *this;
}

TabConfig::~TabConfig() = default;

int TabConfig::GetInt(TabPol id) const {
    const PolicyValue& value = Policy(id);
    // A policy of another kind reads as 0 rather than being cast.
    if (!IsNumberKind(value.kind)) return 0;
    return static_cast<const NumberPolicyValue&>(value).iValue;
}

const TextString& TabConfig::GetText(TabPol id) const {
    static const TextString kEmpty;
    const PolicyValue& value = Policy(id);
    // Number kinds get a shared empty string whose reference stays valid for the life of the
    // program.
    if (IsNumberKind(value.kind)) return kEmpty;
    return static_cast<const TextPolicyValue&>(value).tValue;
}

void TabConfig::SetInt(TabPol id, int value, bool markSet) {
    PolicyValue& policy = Policy(id);
    if (!IsNumberKind(policy.kind)) return;
    static_cast<NumberPolicyValue&>(policy).iValue = value;
    // With markSet false the flags stay as they were, so a value a rule set stored is still marked
    // as the rule set's.
    if (markSet) policy.MarkGiven();
}

void TabConfig::SetText(TabPol id, const char* text, bool markSet) {
    PolicyValue& policy = Policy(id);
    if (IsNumberKind(policy.kind)) return;
    static_cast<TextPolicyValue&>(policy).tValue.Assign(text ? text : "");
    if (markSet) policy.MarkGiven();
}

// Makes this configuration equal to `other`: policy values with their set
// flags, analysis state, table font and columns.  A source without columns
// leaves this one without columns too, so no layout of an earlier table
// survives the copy.
void TabConfig::CopyFrom(const TabConfig& other) {
    if (this == &other) return;
    // The copy is index-wise, which relies on both vectors having been built from the same
    // catalogue.
    for (size_t i = 0; i < policies.size(); ++i) policies[i]->CopyFrom(*other.policies[i]);
    centreTable = other.centreTable;
    totalWidth = other.totalWidth;
    widthIsPercent = other.widthIsPercent;
    specifiedWidth = other.specifiedWidth;
    dotLeadersUsed = other.dotLeadersUsed;
    stubIndentUsed = other.stubIndentUsed;
    largestStubIndent = other.largestStubIndent;
    extraWidth = other.extraWidth;
    indentPosition = other.indentPosition;
    defaultVAlignment = other.defaultVAlignment;
    smallestStubIndent = other.smallestStubIndent;
    lastGap = other.lastGap;
    rowsCarryVAlign = other.rowsCarryVAlign;
    reservedState = other.reservedState;
    separationAsGiven = other.separationAsGiven;
    tableFont = other.tableFont;
    // Passing the source makes the column vector a copy of the source's columns, with the same
    // count.
    SetColumnCount(other.columnCount, &other);
}

// The argument is ignored and the result is always -1. Number kinds receive the address of their
// default number; the other kinds receive the default text.
int TabConfig::RegisterTabConfigPolicies(bool /*fresh*/) {
    for (const TablePolicyDefinition& definition : kTablePolicies) {
        PolicyValue& value = *policies[static_cast<size_t>(definition.id)];
        if (IsNumberKind(definition.kind))
            value.Name(definition.key, definition.category, &definition.defaultNumber, nullptr);
        else
            value.Name(definition.key, definition.category, definition.defaultText, nullptr);
    }
    for (const TablePolicyRange& range : kTablePolicyRanges) {
        // Copies the catalogue range into lowest and highest, which IntPolicyValue uses to refuse
        // values read from policy lines.
        auto& value = dynamic_cast<IntPolicyValue&>(*policies[static_cast<size_t>(range.id)]);
        value.lowest = range.minimum;
        value.highest = range.maximum;
    }
    tableFont.Reset();
    // The columns are owned by the vector, so a fresh configuration and a
    // reused one are cleared alike.
    columns.clear();
    columnCount = 0;
    ResetAnalysisState();
    separationAsGiven = 0;
    return -1;
}

// Puts every analysis field back to the value it has for a fresh configuration.
void TabConfig::ResetAnalysisState() {
    centreTable = 0;
    totalWidth = 0;
    widthIsPercent = 0;
    specifiedWidth = 0;
    dotLeadersUsed = 0;
    stubIndentUsed = 0;
    largestStubIndent = 0;
    extraWidth = 0;
    indentPosition = -1;
    defaultVAlignment = 1;
    smallestStubIndent = -1;
    lastGap = 6;
    rowsCarryVAlign = 0;
    reservedState = 0;
}

void TabConfig::ParseTableLayoutTag(FC& set, const TextString& text) {
    // A policy value holds only the arguments; a tag or directive holds the
    // name as well.  Both are read as a tag.
    TextString tagText(text);
    // For example, a policy value holding only the arguments becomes "TABLE_LAYOUT " followed by
    // them, so both forms go through RecogniseTag alike.
    if (!tagText.FindNoCase("TABLE_LAYOUT")) tagText.Insert(0, "TABLE_LAYOUT ");

    TextString name, arguments, error;
    int level = -1;
    int count = -1;
    if (!RecogniseTag(set, tagText, name, arguments, error, level) || !name.Matches("TABLE_LAYOUT", 0, 0) ||
        !TryGetTagInteger(set, arguments, 1, count) || count < 0) {
        set.ReportMessage(MessageClass::kTagError, "Failed to parse TABLE_LAYOUT", kLevelAlways);
        return;
    }

    // Arguments 2 to count+1 are 1-based column numbers; for example count 2 with "3" and "5"
    // gives columns at 2 and 4. They are collected in a local vector, so a failure leaves the
    // current columns and count unchanged. A count of 0 is accepted and gives an empty layout.
    std::vector<std::unique_ptr<ColConfig>> built;
    for (int i = 1; i <= count; ++i) {
        TextString argument;
        if (!TryGetTagString(set, arguments, i + 1, argument)) break;
        auto column = std::make_unique<ColConfig>(argument);
        if (!column->valid) break;
        built.push_back(std::move(column));
    }
    if (static_cast<int>(built.size()) != count) {
        set.ReportMessage(MessageClass::kTagError, "Failed to parse table layout", kLevelAlways);
        return;
    }
    columns = std::move(built);
    columnCount = count;
}

void TabConfig::HideColumn(int column) {
    // Takes a 1-based column number; a number outside 1..columnCount is ignored.
    if (column < 1 || column > columnCount) return;
    if (ColConfig* config = Column(column - 1)) config->hidden = 1;
}

// Makes `n` columns: copies of the source's first columns, reset ones for
// any the source does not have.  The new columns are built before the old
// ones go, so the source may be this configuration itself.
void TabConfig::SetColumnCount(int n, const TabConfig* source) {
    // A negative count is treated as 0.
    if (n < 0) n = 0;
    std::vector<std::unique_ptr<ColConfig>> made;
    made.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const ColConfig* from = source ? source->Column(i) : nullptr;
        // Column i of the source is copied when it has one; otherwise a default-constructed column
        // is made.
        made.push_back(from ? std::make_unique<ColConfig>(*from) : std::make_unique<ColConfig>());
    }
    columns = std::move(made);
    columnCount = n;
}

// ---------------------------------------------------------------------------
// Table-begin tags

void SetTabConfigFromTag(TabConfig& /*config*/, FC& set, const char* tagName, const TextString& tagText) {
    // A null tag name is treated as empty. Every other name, the empty one included, only produces
    // a kTagError report carrying the name and the tag text; the configuration itself is never
    // changed.
    const char* name = tagName ? tagName : "";
    // The delimited and user tables take their configuration from the
    // policies already in force; the tag itself carries nothing to store.
    if (std::strcmp(name, "BEGIN_DELIMITED_TABLE") == 0 || std::strcmp(name, "BEGIN_COMMA_DELIMITED_TABLE") == 0 ||
        std::strcmp(name, "BEGIN_USER_TABLE") == 0)
        return;
    TextString message("Setting table config from tag ");
    message.Append(name);
    message.Append("\n\t");
    message.Append(tagText);
    set.ReportMessage(MessageClass::kTagError, message.buffer, kLevelAlways);
}
