// Text commands: parsing "Text command" policy lines and applying them to
// source lines.
#include "foundation/line_types.h"
#include "policies/text_commands.h"

#include <string>
#include <string_view>
#include <vector>

#include "foundation/message_reporter.h"
#include "foundation/text_file.h"
#include "foundation/text_line.h"
#include "policies/fc.h"

namespace {

constexpr const char* kBlanks = " \t";

// Returns an empty view when the text holds nothing but blanks and tabs; otherwise the span from
// the first to the last other byte, e.g. "  ab c\t" gives "ab c".
std::string_view TrimView(std::string_view text) {
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// An owning copy of TrimView's result, for texts that outlive the view they were cut from.
std::string Trimmed(std::string_view text) { return std::string(TrimView(text)); }

// The blank-separated words of a text (runs of blanks count as one).
std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlankOrTab(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !IsBlankOrTab(text[i])) ++i;
        // Only runs of at least one byte become words, so leading, trailing or repeated blanks add
        // no empty word.
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

// Word n (0-based) of a text, empty when there are fewer words.
std::string WordAt(const std::vector<std::string>& words, size_t n) { return n < words.size() ? words[n] : ""; }

// The text after the first word, trimmed.
std::string AfterFirstWord(std::string_view text) {
    // Leading blanks are dropped first, so the first blank found ends the first word: "  treat
    // as_bullet x " gives "as_bullet x", and a text of one word gives "".
    std::string_view rest = TrimView(text);
    size_t end = rest.find_first_of(kBlanks);
    if (end == std::string_view::npos) return "";
    return Trimmed(rest.substr(end));
}

// The pieces of a text cut at double quotes: piece 0 stands before the first
// quote, piece 1 is the first quoted text, piece 2 what follows it up to the
// next quote, and so on.
std::vector<std::string> SplitAtQuotes(std::string_view text) {
    // There is always one piece more than there are quotes, and an unclosed quote still starts a
    // piece: `starting_with string "Ch" x` gives `starting_with string `, `Ch` and ` x`.
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t quote = text.find('"', start);
        if (quote == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, quote - start));
        start = quote + 1;
    }
}

// An empty piece when there are fewer pieces, so a missing quoted text reads as empty rather than
// failing.
std::string PartAt(const std::vector<std::string>& parts, size_t n) { return n < parts.size() ? parts[n] : ""; }

// Everything from piece n on, with the quotes between the pieces put back.
std::string PartsFrom(const std::vector<std::string>& parts, size_t n) {
    // Pieces n and on joined with a quote between each two, e.g. pieces "a", "b" and "c" from 1
    // give `b"c`.
    std::string joined;
    for (size_t i = n; i < parts.size(); ++i) {
        if (i > n) joined.push_back('"');
        joined += parts[i];
    }
    return joined;
}

// A word or text of the line quoted in a message, cut when it is long.
std::string Quoted(std::string_view text) {
    // The excerpt of the text, not the whole text, goes between the quotes.
    std::string quoted("\"");
    quoted += MessageExcerpt(TextString(text)).view();
    quoted.push_back('"');
    return quoted;
}

// A fault of a text command: a "POLICY: " message.
void Report(FC* set, const std::string& text) {
    // With no FC the message is dropped, so commands can be parsed without a place to report to.
    if (set) set->ReportMessage(MessageClass::kPolicy, text.c_str(), kLevelAlways);
}

// Names are compared without regard to ASCII case; a name not in the table gives kUnknownType,
// which the constructor reports.
int ParseDataType(std::string_view word) {
    static constexpr struct {
        const char* name;
        int type;
    } kTypes[] = {{"exact_string", TextCommand::kExactString},
                  {"string", TextCommand::kString},
                  {"exact_phrase", TextCommand::kExactPhrase},
                  {"phrase", TextCommand::kPhrase},
                  {"wildcard", TextCommand::kWildcard}};
    for (const auto& entry : kTypes)
        if (EqualsIgnoringAsciiCase(word, entry.name)) return entry.type;
    return TextCommand::kUnknownType;
}

// Heading levels 1 to 5 are offsets from kLineUnderlinedHeading and level 6 is
// kLineUnderlinedHeadingLast; an unknown word gives kLineNotAnalysed, which the constructor treats
// as a fault.
int ParseLineType(std::string_view word) {
    static constexpr struct {
        const char* name;
        int type;
    } kLineTypes[] = {{"as_Heading_1", kLineUnderlinedHeading},
                      {"as_Heading_2", kLineUnderlinedHeading + 1},
                      {"as_Heading_3", kLineUnderlinedHeading + 2},
                      {"as_Heading_4", kLineUnderlinedHeading + 3},
                      {"as_Heading_5", kLineUnderlinedHeading + 4},
                      {"as_Heading_6", kLineUnderlinedHeadingLast},
                      {"as_bullet", kLineBulletItem},
                      {"as_number_bullet", kLineNumberItem},
                      {"as_alpha_bullet", kLineAlphaItem},
                      {"as_capalpha_bullet", kLineCapitalAlphaItem}};
    for (const auto& entry : kLineTypes)
        if (EqualsIgnoringAsciiCase(word, entry.name)) return entry.type;
    return kLineNotAnalysed;
}

// 0 means neither keyword, and line commands report it as an unexpected keyword.
int ParsePosition(std::string_view word) {
    if (EqualsIgnoringAsciiCase(word, "starting_with")) return 1;
    if (EqualsIgnoringAsciiCase(word, "containing")) return 2;
    return 0;
}

// False outside the text, so a phrase at the very start or end of the text counts as bounded
// there; only ASCII letters count, not digits.
bool IsLetterAt(const TextString& text, int i) {
    return i >= 0 && i < text.length && IsAsciiLetter(static_cast<unsigned char>(text.buffer[i]));
}

}  // namespace

// ---------------------------------------------------------------------------
// Parsing

TextCommand::TextCommand(FC* set, const char* line) {
    // A null line is parsed as an empty one; policyLine keeps the whole line as given, which is
    // what Write puts back.
    std::string_view text(line ? line : "");
    policyLine.AssignChars(text.data(), static_cast<int>(text.size()));

    // The key, up to the first colon, must name a text command.
    size_t colon = text.find(':');
    // The key runs up to and including the first colon; without a colon the whole line is the key,
    // and "Text command" may stand anywhere in it.
    std::string_view keyWithColon = colon == std::string_view::npos ? text : text.substr(0, colon + 1);
    if (!TextString(keyWithColon).FindNoCase("Text command")) {
        Report(set, "This is not a text command");
        return;
    }
    std::string rest = Trimmed(text.substr(keyWithColon.size()));
    std::string commandWord = WordAt(SplitWords(rest), 0);
    // What follows the command word, trimmed; every form below is cut from this text at its
    // quotes.
    const std::string remainder = Trimmed(std::string_view(rest).substr(commandWord.size()));

    std::string positionWord;
    std::string dataTypeWord;
    std::string match;
    std::string lineTypeWord;
    std::string trailingWord;  // the optional word after the match of meta_tag_line
    std::string modeWord;
    std::string leftOver;
    const std::vector<std::string> parts = SplitAtQuotes(remainder);

    // Form `<position> <type> "match"`, with a line-type word after the closing quote for
    // treat_line; e.g. `treat_line starting_with string "Chapter" as_Heading_1` leaves nothing
    // over, so the line is kept.
    if (EqualsIgnoringAsciiCase(commandWord, "ignore_line") || EqualsIgnoringAsciiCase(commandWord, "treat_line")) {
        command = EqualsIgnoringAsciiCase(commandWord, "ignore_line") ? kIgnoreLine : kTreatLine;
        std::vector<std::string> words = SplitWords(PartAt(parts, 0));
        positionWord = WordAt(words, 0);
        dataTypeWord = WordAt(words, 1);
        match = PartAt(parts, 1);
        std::string after = PartsFrom(parts, 2);
        if (command == kTreatLine) {
            lineTypeWord = WordAt(SplitWords(after), 0);
            leftOver = AfterFirstWord(after);
        } else {
            leftOver = Trimmed(after);
        }
    } else if (EqualsIgnoringAsciiCase(commandWord, "meta_tag_line")) {
        command = kMetaTagLine;
        metaTagName = Trimmed(PartAt(parts, 1)).c_str();
        std::vector<std::string> words = SplitWords(PartAt(parts, 2));
        positionWord = WordAt(words, 0);
        dataTypeWord = WordAt(words, 1);
        match = PartAt(parts, 3);
        trailingWord = Trimmed(PartAt(parts, 4));
        leftOver = Trimmed(PartsFrom(parts, 5));
    } else if (EqualsIgnoringAsciiCase(commandWord, "remove_text")) {
        command = kRemoveText;
        dataTypeWord = Trimmed(PartAt(parts, 0));
        match = PartAt(parts, 1);
    } else if (EqualsIgnoringAsciiCase(commandWord, "replace_text")) {
        command = kReplaceText;
        dataTypeWord = Trimmed(PartAt(parts, 0));
        match = PartAt(parts, 1);
        modeWord = Trimmed(PartAt(parts, 2));
        replacement = Trimmed(PartAt(parts, 3)).c_str();
    } else {
        Report(set, "Unknown text command " + Quoted(commandWord));
        return;
    }

    // Every check below runs even after an earlier fault, so each fault gets its own message
    // before the one "not processed" message at the end.
    valid = 1;
    auto fail = [&](const std::string& message) {
        Report(set, message);
        valid = 0;
    };

    dataType = ParseDataType(dataTypeWord);
    if (dataType == kUnknownType) fail("Unknown text data type " + Quoted(dataTypeWord));

    // Only string and exact_phrase matches lose the blanks inside their quotes; the other types
    // match those blanks too.
    if (dataType == kString || dataType == kExactPhrase) match = Trimmed(match);
    matchExpression.AssignChars(match.data(), static_cast<int>(match.size()));
    if (matchExpression.IsEmpty()) fail("No Match expression supplied");

    if (command == kReplaceText) {
        // replaceMode 1 replaces the match by the replacement text; 5 replaces it byte for byte
        // (see ApplyPhrase).
        if (EqualsIgnoringAsciiCase(modeWord, "by_string"))
            replaceMode = 1;
        else if (EqualsIgnoringAsciiCase(modeWord, "by_character"))
            replaceMode = 5;
        else
            fail("Unknown text data type " + Quoted(modeWord));
        // The replacement was trimmed, so one made only of blanks counts as none.
        if (replacement.IsEmpty()) fail("No replacement text supplied");
    }

    if (command == kMetaTagLine && metaTagName.IsEmpty()) fail("No META tag name supplied");

    // Only the line commands take a position word; remove_text and replace_text leave position
    // unset.
    if (command == kIgnoreLine || command == kTreatLine || command == kMetaTagLine) {
        position = ParsePosition(positionWord);
        if (position == 0) fail("Text command error.  Unexpected keyword " + Quoted(positionWord));
    }

    if (command == kTreatLine) {
        lineType = ParseLineType(lineTypeWord);
        // The message quotes the whole remainder, not just the line-type word.
        if (lineType == kLineNotAnalysed) fail("text command - unknown line type " + Quoted(remainder));
    }

    // The word after the match is optional, but any word there other than remove_match_text is a
    // fault.
    if (command == kMetaTagLine && !trailingWord.empty()) {
        if (EqualsIgnoringAsciiCase(trailingWord, "remove_match_text"))
            removeMatchText = 1;
        else
            fail("Text command error.  Unexpected keyword " + Quoted(trailingWord));
    }

    // Text left over is a fault of the line too: such a line is dropped.
    if (!leftOver.empty()) valid = 0;
    if (!valid) Report(set, "text command not processed " + Quoted(remainder));
}

// ---------------------------------------------------------------------------
// Applying

bool TextCommand::IsCaseSensitive() const { return dataType != kString && dataType != kPhrase; }

// Runs once a line command has matched; without a target, ignore_line and treat_line change
// nothing, and treat_line sets the counter to the line type as well.
void TextCommand::ApplyLineEffect(FC* set, TextLine* target, const TextString& text) const {
    switch (command) {
        case kIgnoreLine:
            if (target) target->lineType = kLineIgnored;
            break;
        case kTreatLine:
            if (target) {
                target->lineType = lineType;
                target->counter = lineType;
            }
            break;
        case kMetaTagLine:
            if (set && set->context) {
                TextString content(text);
                if (removeMatchText) {
                    // The match is removed as it was matched: a command that
                    // matches without regard to case removes that way too.
                    int at = -1;
                    // Only the first occurrence is cut out, searched with the command's own case
                    // rule, and the content is trimmed whether a match was found or not.
                    if (content.Find(0, matchExpression.buffer, &at, IsCaseSensitive() ? 1 : 0)) {
                        TextString kept;
                        // The bytes before the match plus those after it: "Author: Smith" with
                        // match "Author:" keeps " Smith" before the trim.
                        kept.AssignChars(content.buffer, at);
                        kept.Append(content.buffer + at + matchExpression.length);
                        content = kept;
                    }
                    content.Trim(0, " ");
                }
                set->AddMetaTag(metaTagName.buffer, content.buffer);
            }
            break;
        default: break;
    }
}

// Text comes from the source line, else from *out, else is empty, and the edited text goes back to
// *out when given.
void TextCommand::ApplyToLine(FC* set, TextLine* target, const TextLine* source, TextString* out) const {
    if (dataType == kExactPhrase || dataType == kPhrase) {
        ApplyPhrase(set, target, source, out);
        return;
    }
    TextString text(source ? static_cast<const TextString&>(*source) : (out ? *out : TextString()));
    const int caseSensitive = IsCaseSensitive() ? 1 : 0;

    switch (command) {
        case kRemoveText: text.Replace(matchExpression.buffer, "", 0, caseSensitive); break;
        case kReplaceText:
            if (replaceMode == 5)
                text.ReplaceFrom(0, matchExpression.buffer, nullptr, 0, caseSensitive, replacement.buffer, nullptr);
            else
                text.Replace(matchExpression.buffer, replacement.buffer, 0, caseSensitive);
            break;
        case kIgnoreLine:
        case kTreatLine:
        case kMetaTagLine: {
            // The test reads a trimmed copy, so leading blanks never stop starting_with from
            // matching, but ApplyLineEffect is given the untrimmed text.
            TextString trimmed(text);
            trimmed.Trim(0, " ");
            int at = -1;
            bool found = position == 1 ? trimmed.StartsWith(matchExpression.buffer, caseSensitive)
                                       : trimmed.Find(0, matchExpression.buffer, &at, caseSensitive);
            if (found) ApplyLineEffect(set, target, text);
            break;
        }
        default: break;
    }
    if (out) *out = text;
}

// A phrase matches only as a whole word: an ASCII letter directly before or after the match
// rejects it. Searching "cat" in "concat cat" rejects the hit at 3 (after 'n') and accepts the one
// at 7.
void TextCommand::ApplyPhrase(FC* set, TextLine* target, const TextLine* source, TextString* out) const {
    TextString text(source ? static_cast<const TextString&>(*source) : (out ? *out : TextString()));
    const int caseSensitive = IsCaseSensitive() ? 1 : 0;
    const int matchLength = matchExpression.length;

    // The search runs over the text without its leading and trailing blanks;
    // those blanks are put back unchanged afterwards.
    int lead = 0;
    while (lead < text.length && IsBlankOrTab(text.buffer[lead])) ++lead;
    // lead and tail bound the part searched: for "  ab " they are 2 and 4.
    int tail = text.length;
    while (tail > lead && IsBlankOrTab(text.buffer[tail - 1])) --tail;
    TextString core;
    core.AssignChars(text.buffer + lead, tail - lead);

    bool changed = false;
    int p = 0;
    int at = -1;
    // An empty match never enters the loop.
    while (matchLength > 0 && core.Find(p, matchExpression.buffer, &at, caseSensitive)) {
        if (IsLetterAt(core, at - 1) || IsLetterAt(core, at + matchLength)) {
            // Only one byte past a rejected hit, so an overlapping occurrence starting inside it
            // is still tried.
            p = at + 1;
            continue;
        }
        if (command == kRemoveText || command == kReplaceText) {
            TextString edited;
            edited.AssignChars(core.buffer, at);
            if (command == kRemoveText) {
                // After a removal the text that followed the match now starts at `at`, so the
                // search resumes there.
                p = at;
            } else if (replaceMode == 5) {
                // Each byte of the match becomes the replacement's first byte, keeping the length:
                // "abc" with replacement "*" becomes "***".
                for (int i = 0; i < matchLength; ++i) edited.AppendChar(replacement.buffer[0]);
                p = at + matchLength;
            } else {
                edited.Append(replacement);
                // The search resumes after the inserted text, so a replacement that contains the
                // match is not matched again.
                p = at + replacement.length;
            }
            edited.Append(core.buffer + at + matchLength);
            core = edited;
            changed = true;
            continue;
        }
        // With starting_with, only a hit at the start of the trimmed text counts; later hits are
        // stepped over.
        if (position == 1 && at != 0) {
            p = at + matchLength;
            continue;
        }
        // A line command acts once, at the first whole-word hit, and the search stops.
        ApplyLineEffect(set, target, text);
        break;
    }

    // The outer blanks are put back only when the core was edited; otherwise the text stays as it
    // was read.
    if (changed) {
        TextString result;
        result.AssignChars(text.buffer, lead);
        result.Append(core);
        result.Append(text.buffer + tail);
        text = result;
    }
    if (out) *out = text;
}

// ---------------------------------------------------------------------------
// The list

int TextCommandList::Add(FC* set, const char* line) {
    // An invalid command is dropped and 0 returned; its constructor has already reported why.
    auto command = std::make_unique<TextCommand>(set, line);
    if (!command->valid) return 0;
    items.push_back(std::move(command));
    // count always mirrors items.size() after a change.
    count = static_cast<int>(items.size());
    return 1;
}

int TextCommandList::AddAll(FC*, const TextCommandList& other) {
    if (&other == this) {
        // Appending a list to itself copies the commands it held at the start.
        const int n = count;
        for (int i = 0; i < n; ++i) items.push_back(std::make_unique<TextCommand>(*items[static_cast<size_t>(i)]));
    } else {
        for (const auto& command : other.items) items.push_back(std::make_unique<TextCommand>(*command));
    }
    // What was appended, taken from count as it stood before the copies.
    const int added = static_cast<int>(items.size()) - count;
    count = static_cast<int>(items.size());
    return added;
}

int TextCommandList::Apply(FC* set, TextLine* line, const TextLine* source, TextString* out) const {
    // Each command reads the text the one before it left; the line record
    // carries the text from command to command.
    TextLine working;
    // The working line starts from the source text, else from *out, else empty.
    if (source)
        static_cast<TextString&>(working) = static_cast<const TextString&>(*source);
    else if (out)
        static_cast<TextString&>(working) = *out;
    TextString result;
    for (const auto& command : items) {
        // Commands marked invalid add nothing to the chain; the text passes on unchanged.
        if (!command->valid) continue;
        if (command->dataType == TextCommand::kExactPhrase || command->dataType == TextCommand::kPhrase)
            command->ApplyPhrase(set, line, &working, &result);
        else
            command->ApplyToLine(set, line, &working, &result);
        static_cast<TextString&>(working) = result;
    }
    if (out) *out = static_cast<const TextString&>(working);
    // Always 1, whatever the commands matched.
    return 1;
}

void TextCommandList::Write(TextFile& sink) const {
    // Each valid command is written as its original policy line, so writing and parsing again
    // gives the same list.
    for (const auto& command : items)
        if (command->valid) sink.PutLine(command->policyLine.buffer);
}

void TextCommandList::Clear() {
    items.clear();
    count = 0;
}
