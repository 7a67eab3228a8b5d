/*
 * Builds the tag remover's four option groups from one constant table, gives the context its
 * font-change handling, and reads ALLOW and DISALLOW directive lines into a tracker's permission
 * slots. The constructor walks the table in order, sends each row to a group by its group slot,
 * and adds it with a pointer to its default. A font change either goes straight into the document
 * state, rewriting every open and saved block, or waits in a single pending slot until
 * ApplyPendingFontChange replays it. The directive reader strips the keyword, splits the rest at
 * commas and maps each known word onto a range of permission slots.
 */
#include "context/option_groups.h"

#include <iterator>
#include <string_view>

#include "context/code_locations.h"
#include "context/context.h"
#include "policies/fc.h"

// ---------------------------------------------------------------------------
// Option groups

namespace {

// Group slots used only by the table rows; the constructor tests for the three non-Skiv values, so
// any other value lands in the Skiv group.
enum GroupSlot : int { kGroupSkiv = 1, kGroupMailTidy = 2, kGroupFormatting = 3, kGroupHeaders = 4 };

// One row of the option table; kind decides whether defaultNumber or defaultText supplies the
// default handed to the group.
struct OptionDefinition {
    int group;
    int id;
    int kind;
    int defaultNumber;
    const char* defaultText;  // Text values only
    const char* key;  // kept exactly as policy files write it
};

constexpr int kBool = kPolicyBool;
constexpr int kInt = kPolicyInt;
constexpr int kText = kPolicyText;

// Every option value in the order it is added to its group.
constexpr OptionDefinition kOptionDefinitions[] = {
    {kGroupSkiv, kOptRemoveAllTags, kBool, 1, nullptr, "Remove all tags"},
    {kGroupSkiv, kOptRemoveAllHTMLTags, kBool, 0, nullptr, "Remove all HTML tags"},
    {kGroupSkiv, kOptRemoveNonHTMLTags, kBool, 1, nullptr, "Remove all non-HTML tags"},
    {kGroupSkiv, kOptRemoveMailXTags, kBool, 1, nullptr, "Remove all x-tags used in mail messages"},
    {kGroupSkiv, kOptRemoveOfficeTags, kBool, 1, nullptr, "Remove Microsoft Office tags"},
    {kGroupSkiv, kOptRemoveComments, kBool, 0, nullptr, "Remove HTML-style comments"},
    {kGroupSkiv, kOptRemoveHeadSection, kBool, 0, nullptr, "Remove HTML <HEAD> section"},
    {kGroupSkiv, kOptRemoveScriptSection, kBool, 0, nullptr, "Remove HTML <SCRIPT> section"},
    {kGroupSkiv, kOptRemoveStyleSheet, kBool, 0, nullptr, "Remove style sheet"},
    {kGroupSkiv, kOptRemoveFontTags, kBool, 0, nullptr, "Remove HTML <FONT> tags"},
    {kGroupSkiv, kOptRemoveSpanSection, kBool, 0, nullptr, "Remove HTML <SPAN> section"},
    {kGroupSkiv, kOptRemoveEmphasisTags, kBool, 0, nullptr, "Remove empahsis tags"},
    {kGroupSkiv, kOptReplaceHyperlinks, kBool, 0, nullptr, "Replace hyperlinks by the display value"},
    {kGroupSkiv, kOptRemoveImageTags, kBool, 0, nullptr, "Remove HTML <IMG> tags"},
    {kGroupSkiv, kOptRemoveNonStandardTags, kBool, 0, nullptr, "Remove non-standard tags"},
    {kGroupSkiv, kOptRemoveNonStandardAttributes, kBool, 0, nullptr, "Remove non-standard tag attributes"},
    {kGroupSkiv, kOptKeepDeprecatedTags, kBool, 1, nullptr, "Keep deprecated tags"},
    {kGroupSkiv, kOptKeepDeprecatedAttributes, kBool, 1, nullptr, "Keep deprecated tag attributes"},
    {kGroupSkiv, kOptReplaceEntities, kBool, 0, nullptr, "Replace entities by text"},
    {kGroupSkiv, kOptAllow8BitAnsi, kBool, 1, nullptr, "Allow 8-bit ANSI values in output"},
    {kGroupSkiv, kOptAllowAnsiAlternatives, kBool, 1, nullptr, "Allow ANSI alternatives (e.g. space for &nbsp;)"},
    {kGroupSkiv, kOptTagsToLowerCase, kBool, 0, nullptr, "Convert tags to lower case"},
    {kGroupSkiv, kOptTagsToUpperCase, kBool, 0, nullptr, "Convert tags to upper case"},
    {kGroupSkiv, kOptUnicodeMarker, kBool, 0, nullptr, "May add Unicode marker to output file"},
    {kGroupFormatting, kOptSentenceGap, kBool, 0, nullptr, "Insert gap between sentences"},
    {kGroupFormatting, kOptRightJustify, kBool, 0, nullptr, "Right justify the output text"},
    {kGroupFormatting, kOptImageMarker, kBool, 0, nullptr, "Replace <IMG> tags by a text marker"},
    {kGroupFormatting, kOptOmitLocalLinks, kBool, 0, nullptr, "Omit local hyperlinks from the output"},
    {kGroupFormatting, kOptOmitEmailLinks, kBool, 0, nullptr, "Omit email hyperlinks from the output"},
    {kGroupFormatting, kOptRemoveRules, kBool, 0, nullptr, "Remove all horizontal rules and lines"},
    {kGroupFormatting, kOptURLReferences, kBool, 1, nullptr, "Add URL references at end of file"},
    {kGroupFormatting, kOptHighlightEmphasis, kBool, 1, nullptr, "Highlight *bold* and _italic_ text"},
    {kGroupFormatting, kOptImposePageWidth, kBool, 1, nullptr, "Impose a page width on the output"},
    {kGroupFormatting, kOptTargetPageWidth, kInt, 72, nullptr, "Target Page width"},
    {kGroupFormatting, kOptDialogueLines, kBool, 0, nullptr, "Look for dialogue lines"},
    {kGroupFormatting, kOptDialogueChecks, kBool, 0, nullptr, "Apply extra dialogue checks"},
    {kGroupFormatting, kOptDialogueBreaks, kBool, 0, nullptr, "Break lines where dialogue starts in the middle"},
    {kGroupFormatting, kOptPreserveShortLines, kBool, 1, nullptr, "Preserve short lines"},
    {kGroupFormatting, kOptShortLinesEndParagraphs, kBool, 1, nullptr, "Treat short lines as paragraph endings"},
    {kGroupFormatting, kOptPreserveWhiteSpace, kBool, 0, nullptr,
     "Preserve all white space from the original source"},
    {kGroupFormatting, kOptTableBorders, kBool, 0, nullptr, "Add border to all tables"},
    {kGroupFormatting, kOptAdjustTableWidth, kBool, 1, nullptr, "Adjust table to page width"},
    {kGroupFormatting, kOptParseTables, kBool, 1, nullptr, "Attempt to parse tables"},
    {kGroupFormatting, kOptNoNestedTableBorders, kBool, 1, nullptr, "Suppress borders on nested tables"},
    {kGroupFormatting, kOptTextForOmittedLinks, kText, 0, "[removed link]", "Text to replace omitted links by"},
    {kGroupFormatting, kOptFirstLineIndent, kInt, 0, nullptr, "First line indent for paragraphs"},
    {kGroupHeaders, kOptByLineAsAuthor, kBool, 0, nullptr, "Allow by-line to be used for Author field"},
    {kGroupMailTidy, kOptMailSeparator, kBool, 0, nullptr, "Insert separator betweeen email messages"},
    {kGroupMailTidy, kOptHTMLMailNotes, kBool, 0, nullptr, "Add notes when email converted from HTML"},
    {kGroupMailTidy, kOptDiscardNotes, kBool, 0, nullptr, "Add notes when components are discarded"},
    {kGroupMailTidy, kOptSimplifyMailHeaders, kBool, 0, nullptr, "Simnpliy the mail headers"},
    {kGroupMailTidy, kOptHeaderDetailLevel, kBool, 0, nullptr, "Level of header details wanted (0-10)"},
    {kGroupMailTidy, kOptDiscardNonAnsiMessages, kBool, 0, nullptr, "Discard any non-ANSI messages (e.g. Chinese)"},
};
// Fails the build when a row is added or removed without changing this count, so any change to the
// table's length must be made here as well.
static_assert(std::size(kOptionDefinitions) == 53);

// Passed as the category argument of every Add call, so all options share this one category value.
constexpr int kOptionCategory = 4;

}  // namespace

TagRemovalOptionList::TagRemovalOptionList() {
    skiv.SetSection(1, "[Skiv]");
    mailTidy.SetSection(2, "[Mail Tidy]");
    formatting.SetSection(4, "[Text formatting]");
    headers.SetSection(4, "[Text headers/footers]");
    // Rows are added in table order, so within each group the order of its rows here is the order
    // of its values.
    for (const OptionDefinition& option : kOptionDefinitions) {
        // Skiv is the fallback: a row whose group matches none of the three tests below stays in
        // it.
        PolicyGroup* group = &skiv;
        if (option.group == kGroupMailTidy) group = &mailTidy;
        if (option.group == kGroupFormatting) group = &formatting;
        if (option.group == kGroupHeaders) group = &headers;
        // The values of "[Skiv]" carry its section code; all others carry 4,
        // whatever their group's own code.
        int sectionCode = option.group == kGroupSkiv ? 1 : 4;
        // Text options pass their string; all others pass the address of defaultNumber inside the
        // namespace-scope constant table, which has static storage, so the pointer stays valid
        // after the constructor returns. For example, "Target Page width" passes a pointer to 72.
        const void* defaultValue = option.kind == kText ? static_cast<const void*>(option.defaultText)
                                                        : static_cast<const void*>(&option.defaultNumber);
        group->Add(option.id, option.kind, sectionCode, kOptionCategory, defaultValue, nullptr, option.key);
    }
}

void TagRemovalOptionList::ResetAll() {
    skiv.ResetAll();
    mailTidy.ResetAll();
    formatting.ResetAll();
    headers.ResetAll();
}

// ---------------------------------------------------------------------------
// The tag remover's options record

void TagRemovalOptions::Reset() { *this = TagRemovalOptions(); }

// ---------------------------------------------------------------------------
// Font changes

void Context::ChangeFont(FC* set, const FontSpec& font, int deferred) {
    // A reference, so every change below lands in the context's own document state.
    DocumentState& state = documentState;
    // While output is written, only documents that change fonts in-line
    // (FONT, COLOUR or COLOR tags) get font changes at all.
    if (IsOutputPass() && !state.headingSwitches[DocumentState::kFontTagsUsed]) return;

    // A deferred change only fills the single pending slot; a second deferred change before
    // ApplyPendingFontChange replaces the first, and the replaced one is reported as discarded.
    if (deferred) {
        if (state.pendingFontFlag) {
            const char* message = "Unimplemented font change being discarded";
            // The message goes through the policy set when one is given, otherwise straight to the
            // context's sink.
            if (set)
                set->ReportMessage(MessageClass::kInfo, message, kLevelAlways);
            else
                sink.OutputMessage(MessageClass::kInfo, message, kLevelAlways);
        }
        state.pendingFontFlag = 1;
        state.pendingFont = font;
        return;
    }

    // The caller's font may be the pending font itself: work from a copy
    // (assignment keeps the font's own "set" mark).
    FontSpec newFont;
    newFont = font;
    // Clearing the pending slot here means an immediate change also cancels any deferred one still
    // waiting.
    state.pendingFontFlag = 0;
    state.pendingFont.Reset();
    // Both the open blocks and the saved ones take the new font and are flagged fontChanged, so no
    // listed block keeps the old font.
    for (BlockList* list : {&state.blocks, &state.savedBlocks}) {
        for (int i = 0; i < list->Count(); ++i) {
            BlockEntry* block = list->GetAt(i);
            block->fontChanged = 1;
            block->blockFont = newFont;
        }
    }
    // The current bold and italic flags are taken from the new font so they agree with
    // currentFont.
    state.currentFont = newFont;
    state.currentBold = newFont.bold;
    state.currentItalic = newFont.italic;
}

void Context::ApplyPendingFontChange(FC* set) {
    DocumentState& state = documentState;
    if (!state.pendingFontFlag) return;
    // The pending font is copied before the slot is cleared; passing deferred as 0 then applies it
    // at once instead of queueing it again. The output-pass test at the top of ChangeFont still
    // applies, so the change can still be dropped there.
    FontSpec font(state.pendingFont);
    state.pendingFontFlag = 0;
    state.pendingFont.Reset();
    ChangeFont(set, font, 0);
}

// ---------------------------------------------------------------------------
// ALLOW and DISALLOW

namespace {

// Strips blanks and tabs from both ends; a view of nothing but blanks comes back empty.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlankOrTab(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlankOrTab(text.back())) text.remove_suffix(1);
    return text;
}

// Case-blind whole-word match: the lengths must agree first, so "List" does not match "Lists".
bool EqualsWord(std::string_view field, const char* word) {
    std::string_view expected(word);
    if (field.size() != expected.size()) return false;
    for (size_t i = 0; i < field.size(); ++i)
        if (ToUpperAscii(field[i]) != ToUpperAscii(expected[i])) return false;
    return true;
}

// Writes an inclusive range of slots; if first exceeds last, nothing is written.
void SetPermissions(Tracker* tracker, int first, int last, int value) {
    for (int slot = first; slot <= last; ++slot) tracker->permissions[static_cast<size_t>(slot)] = value;
}

}  // namespace

// A null tracker or text does nothing. Set may be null, in which case there is no context and
// unknown words are never reported.
void ApplyAllowDirective(FC* set, Tracker* tracker, const char* directiveText, int allow) {
    if (!tracker || !directiveText) return;
    Context* context = set ? set->context : nullptr;
    // Any nonzero allow counts as 1.
    const int value = allow ? 1 : 0;

    // The directive keyword as the context's keyword table has it; without a
    // context, the set's directive prefix (or the default one) and the name.
    TextString keyword;
    if (context) {
        keyword = context->directives[allow ? kDirAllow : kDirDisallow];
    } else {
        keyword.Assign(set ? set->GetText(Pol::DirectiveDelimiter).buffer : "$_$_");
        keyword.Append(GetDirectiveName(allow ? kDirAllow : kDirDisallow));
    }

    // Take the first occurrence of the keyword out of the line, whatever its
    // case, so that "$_$_allow Lists" reads like "$_$_ALLOW Lists".
    TextString rest(directiveText);
    int position = -1;
    // An empty keyword is never searched for, so the line is then parsed whole.
    if (keyword.length > 0 && rest.Find(0, keyword.buffer, &position, 0)) {
        // The remainder is copied before SubString cuts rest, because it points into rest's own
        // buffer.
        TextString remainder(rest.buffer + position + keyword.length);
        rest.SubString(0, position);
        rest.Append(remainder);
    }

    // For example, "$_$_ALLOW Headings, Lists" leaves " Headings, Lists", which is trimmed to
    // "Headings, Lists". The first pass takes "Headings" and leaves " Lists"; the second takes
    // "Lists" and leaves nothing, which ends the loop.
    std::string_view fields = TrimBlanks(rest.view());
    while (!fields.empty()) {
        size_t comma = fields.find(',');
        std::string_view field = TrimBlanks(fields.substr(0, comma));
        // With no comma left, the whole remainder was the field, so fields becomes empty.
        fields = comma == std::string_view::npos ? std::string_view() : fields.substr(comma + 1);
        if (field.empty()) continue;  // "Headings,,Lists" or a trailing comma names nothing

        if (EqualsWord(field, "Headings")) {
            SetPermissions(tracker, kAllowHeading1, kAllowHeading3, value);
        } else if (EqualsWord(field, "Lists")) {
            SetPermissions(tracker, kAllowList1, kAllowList4, value);
        } else if (EqualsWord(field, "All")) {
            // All covers every slot from kAllowHeading1 through kAllowList4, including any that
            // lie between the heading and list ranges.
            SetPermissions(tracker, kAllowHeading1, kAllowList4, value);
        } else if (EqualsWord(field, "Reset")) {
            // Reset writes the opposite value: ALLOW Reset clears every slot to 0, and DISALLOW
            // Reset sets every slot to 1.
            SetPermissions(tracker, kAllowHeading1, kAllowList4, 1 - value);
        } else if (context && context->trackers.codeLocation == kAnalysingLines && context->IsOutputPass()) {
            // Only the line analysis of a file being written reports the
            // word; the other passes over the same line stay silent.
            TextString message(allow ? "Unknown ALLOW command : \"" : "Unknown DISALLOW command : \"");
            message.AppendBytes(field.data(), static_cast<int>(field.size()));
            message.AppendChar('"');
            // Context is non-null only when set is, so set exists here.
            set->ReportMessage(MessageClass::kTagError, message.buffer, kLevelAlways);
        }
    }
}
