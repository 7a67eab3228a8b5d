/*
 * Decides whether an analysed line is a numbered, underlined or key-phrase heading, and keeps the
 * document's heading state that every function here reads and writes through the context: current,
 * previous, lowest and highest section numbers, the contents-list flags, and the positions of the
 * last chapter and the last output split. CheckNumberedHeading is the main path. It checks
 * permissions and the first word, parses the section number into sectionLevels, then runs the
 * progression, chapter-spacing and contents-state checks in that order. Only when all three pass
 * does it take the number on as current. ShouldBreakBeforeHeading separately decides where output
 * is split into files, and UpdateContentsListBoundary opens and closes a contents list from its
 * opening words and from the distance since its last entry.
 */
#include "analysis/headings.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include "foundation/byte_scan.h"
#include "analysis/analysed_line.h"
#include "analysis/analysis_routines.h"
#include "analysis/inline_tag_args.h"
#include "context/code_locations.h"
#include "context/context.h"
#include "context/statement_codes.h"
#include "foundation/line_types.h"
#include "policies/fc.h"
#include "policies/output_formats.h"

namespace {

// Whether the word that starts at `i` (it ends at the first blank or tab, or
// at `n`) holds a digit.  Sixteen bytes are looked at together while that
// many are left.
bool FirstWordHoldsDigit(const char* bytes, int i, int n) {
    // Runs only while a whole block is left, so the mask reads never pass `n`; the shorter tail
    // goes to the byte loop below.
    for (; i + byte_scan::kBlock <= n; i += byte_scan::kBlock) {
        const byte_scan::Mask ends = byte_scan::MatchMask(bytes + i, ' ', '\t');
        const byte_scan::Mask digits = byte_scan::DigitMask(bytes + i);
        // A blank or tab in this block ends the word, so only digits below the lowest end bit
        // count. For example, an end at bit 3 gives the mask (1<<3)-1 = 0b111, which keeps digits
        // at offsets 0 to 2.
        if (ends) return (digits & ((1u << __builtin_ctz(ends)) - 1)) != 0;
        // No word end in this block, so any digit in it lies inside the word.
        if (digits) return true;
    }
    // Fewer than a block's bytes are left, and they are checked one at a time up to the word's
    // end.
    for (; i < n && !IsBlankOrTab(bytes[i]); ++i)
        if (IsAsciiDigit(static_cast<unsigned char>(bytes[i]))) return true;
    return false;
}

}  // namespace

namespace {

using HeadingState = DocumentState::HeadingState;

// Which of a tracker's three heading permissions (ALLOW/DISALLOW
// "Headings") stands for which kind of heading.
constexpr int kNumberedHeadingPermission = kAllowHeading1;
constexpr int kUnderlinedHeadingPermission = kAllowHeading2;

// Numbers above this are years, not section numbers.
constexpr int kLargestSectionNumber = 1700;

// The tracker of the running code location; the line-analysis tracker when
// no location is set (the tests of this file belong to the line analysis).
Tracker& CurrentTracker(Context& context) {
    int location = context.trackers.codeLocation;
    if (IsTrackedCodeLocation(location)) return *context.pGetTracker();
    return context.trackers.analysis;
}

bool IsRtfOutput(const Context& context) { return context.documentState.rtfOutput != 0; }

// These are the line types CheckChapterSpacing steps over when it looks back for the line before a
// chapter number.
bool IsSkippedType(int type) {
    return type == kLineBlank || type == kLineIgnored || type == kLineUnderline || type == kLineConsumed;
}

// A null line gives null, which ends the backward walk in CheckChapterSpacing.
AnalysedLine* PreviousOf(const TextLine* line) { return line ? AsAnalysedLine(line->previous) : nullptr; }

// Without a set or context the message is dropped silently.
void Tell(FC* set, AnalysedLine& line, const TextString& text, int level) {
    if (set && set->context) line.LineMessage(*set->context, text, level);
}

void Tell(FC* set, AnalysedLine& line, MessageClass kind, const TextString& text, int level) {
    Tell(set, line, ClassedMessage(kind, text.buffer), level);
}

// Blanks and tabs before the word are skipped. `end` receives the index just past the word, so a
// second call from there reads the following word. A text of only blanks gives an empty word.
void FirstWord(const TextString& text, int from, TextString& word, int* end = nullptr) {
    int start = from;
    while (start < text.length && IsBlankOrTab(text.buffer[start])) ++start;
    int stop = start;
    while (stop < text.length && !IsBlankOrTab(text.buffer[stop])) ++stop;
    word.AssignSubstring(text.buffer, start, stop - start);
    if (end) *end = stop;
}

// "2.1" as the message texts quote it.
TextString QuotedNumber(const std::array<int, 6>& levels, int deepest) {
    TextString number;
    FormatSectionNumber(levels, deepest, number);
    TextString quoted("\"");
    quoted.Append(number);
    quoted.AppendChar('"');
    return quoted;
}

// The non-negative value of a decimal text such as a key-phrase level; 0
// when it holds no digits, INT_MAX when it does not fit.
int ReadLevelNumber(const TextString& text) {
    // Digits are read after optional blanks and one optional '-'. For example, "12" gives 12 and
    // "abc" gives 0.
    int i = 0;
    while (i < text.length && IsBlankOrTab(text.buffer[i])) ++i;
    bool negative = i < text.length && text.buffer[i] == '-';
    if (negative) ++i;
    long long value = 0;
    for (; i < text.length && IsAsciiDigit(static_cast<unsigned char>(text.buffer[i])); ++i) {
        value = value * 10 + (text.buffer[i] - '0');
        // Stopping at INT_MAX keeps the long long from ever overflowing, however many digits
        // follow.
        if (value > INT_MAX) {
            value = INT_MAX;
            break;
        }
    }
    // A leading '-' gives the negated value; FindKeyPhraseHeading clamps the result to 1-6 anyway.
    return negative ? -static_cast<int>(value) : static_cast<int>(value);
}

}  // namespace

// ---------------------------------------------------------------------------
// Comparing a section number with the current numbering

SectionComparison CompareSectionNumbers(FC* set, const std::array<int, 6>& levels, int deepest) {
    // A default result comes back when there is no context or no parsed level.
    SectionComparison result;
    if (!set || !set->context || deepest < 0) return result;
    const HeadingState& state = set->context->documentState.headingState;
    // Capped at 5 so that every index stays within the six-entry arrays.
    const int last = std::min(deepest, 5);
    const int first = set->GetInt(Pol::FirstSectionNumber);

    // All four flags start true, and each pass of the loop can only clear them. `fresh` means no
    // compared level has a current number (-1 is unset). `plausibleFirst` means the top number is
    // at most FirstSectionNumber and every deeper number is at most 1. `parentsEqual` means the
    // levels above the deepest match the current numbering. `withinLowest` means no level exceeds
    // the lowest seen there.
    result.fresh = true;
    result.plausibleFirst = levels[0] <= first;
    result.parentsEqual = true;
    result.withinLowest = true;
    for (int k = 0; k <= last; ++k) {
        const size_t i = static_cast<size_t>(k);
        if (state.current[i] >= 0) result.fresh = false;
        if (k > 0 && levels[i] > 1) result.plausibleFirst = false;
        if (k < last && levels[i] != state.current[i]) result.parentsEqual = false;
        if (state.lowest[i] >= 0 && levels[i] > state.lowest[i]) result.withinLowest = false;
    }
    // At chapter level a sequence starts between the current chapter and the first allowed number.
    // For example, with first=1 and current 0, chapter 1 qualifies. Deeper down, the deepest
    // number must be 0 or 1.
    if (last == 0)
        result.startsSequence = levels[0] <= first && levels[0] >= state.current[0];
    else
        result.startsSequence = levels[static_cast<size_t>(last)] <= 1;
    return result;
}

// Unset (negative) levels are skipped, and dots go only between printed numbers. For example,
// {2,1,-1,...} with deepest 1 gives "2.1".
void FormatSectionNumber(const std::array<int, 6>& levels, int deepest, TextString& out) {
    out.MakeEmpty();
    for (int k = 0; k <= deepest && k < 6; ++k) {
        int value = levels[static_cast<size_t>(k)];
        if (value < 0) continue;
        if (out.length > 0) out.AppendChar('.');
        out.Append(TextString(value));
    }
}

// ---------------------------------------------------------------------------
// Contents list

void EndContentsList(FC* set, AnalysedLine* line) {
    // `contentsEnded` keeps UpdateContentsListBoundary and CheckContentsState from starting the
    // list again.
    if (set && set->context) {
        HeadingState& state = set->context->documentState.headingState;
        state.contentsActive = 0;
        state.contentsEnded = 1;
    }
    // The line's flag is cleared even when there is no context.
    if (line) line->SetFlag(kFlagInContentsList, false);
}

void UpdateContentsListBoundary(FC* set, AnalysedLine& line) {
    if (!set || !set->context) return;
    HeadingState& state = set->context->documentState.headingState;
    // While a gate is set or the list is locked, the boundary never moves.
    if (state.contentsGate != 0 || state.contentsLocked) return;

    // An opening is looked for only once: not while a list is active, not after one ended, and
    // only when the policy expects a contents list.
    if (!state.contentsActive && !state.contentsEnded && set->IsOn(Pol::ExpectContentsList)) {
        int start = 0;
        while (start < line.length && IsBlankOrTab(line.buffer[start])) ++start;
        // Every opening starts with "T", "I" or "C" (in either case).
        const char first = ToUpperAscii(line.At(start));
        // This cheap first-letter test spares the full comparisons on most lines.
        if (first == 'T' || first == 'I' || first == 'C') {
            // The text from its first word on (up to a NUL byte, as a copy of
            // it would hold), compared in place without regard to case: a
            // NUL before the end of an opening is a byte that differs from
            // it.
            const char* const text = line.buffer + start;
            const auto available = static_cast<size_t>(line.length - start);
            for (std::string_view opening : {std::string_view("Table of Contents"), std::string_view("Index of"),
                                             std::string_view("Contents"), std::string_view("C O N T E N T S")}) {
                // An opening longer than the rest of the line is skipped, so `text[j]` never reads
                // past the line.
                if (available < opening.size()) continue;
                size_t j = 0;
                while (j < opening.size() && ToUpperAscii(text[j]) == ToUpperAscii(opening[j])) ++j;
                // The opening need only start the line. For example, "Contents of this manual"
                // also opens the list.
                if (j == opening.size()) {
                    state.contentsActive = 1;
                    break;
                }
            }
        }
    }
    if (!state.contentsEnded && state.current[0] > 0 && state.lastContentsPosition.line > 0 &&
        line.position.line > state.lastContentsPosition.line + 7)
        EndContentsList(set, &line);
}

// ---------------------------------------------------------------------------
// Key-phrase headings

int FindKeyPhraseHeading(FC* set, const AnalysedLine& line) {
    // 0 means the line is not a key-phrase heading.
    if (!set) return 0;
    const TextString& phrases = set->GetText(Pol::HeadingKeyPhrases);
    if (phrases.length == 0) return 0;
    // Protected and preformatted lines are never headings.
    if (line.HasFlag(kFlagProtected) || line.HasFlag(kFlagPreformatted)) return 0;

    // The tag name is put in front so that ParseTagArguments cuts it off and splits the policy
    // text exactly as it splits a tag's arguments.
    TextString arguments("HEADING_KEYPHRASES ");
    arguments.Append(phrases);
    if (!ParseTagArguments(*set, arguments, "HEADING_KEYPHRASES")) return 0;

    // Leading blanks of the plain text are dropped, so an indented phrase still matches from its
    // first letter.
    int start = 0;
    while (start < line.plainText->length && IsBlankOrTab(line.plainText->buffer[start])) ++start;
    TextString text;
    text.AssignSubstring(line.plainText->buffer, start, line.plainText->length - start);

    // The level carries over: an argument after the first with no ",n" keeps the level of the
    // argument before it.
    int level = 1;
    TextString argument;
    for (int n = 1; GetTagArgument(*set, arguments, n, argument); ++n) {
        TextString list;
        // A string argument is preferred, so quotes are removed; otherwise the raw argument is
        // used.
        if (!GetTagString(*set, arguments, n, list, false, nullptr)) list = argument;
        int comma = -1;
        // A comma splits the phrase list from its level. For example, "Chapter|Part,2" gives the
        // phrases "Chapter" and "Part" at level 2.
        if (list.FindChar(0, ',', &comma, 1)) {
            TextString number;
            number.AssignSubstring(list.buffer, comma + 1, list.length - comma - 1);
            level = ReadLevelNumber(number);
            list.SubString(0, comma);
        } else if (n == 1) {
            level = 1;
        }
        // A level outside 1-6 would make a line type outside the key-phrase
        // range; it is held to the nearest level there is.
        level = std::clamp(level, 1, 6);
        list.Trim(0, " ");
        int position = 0;
        TextString phrase;
        // `<=` lets the text after the last bar, or a list with no bar at all, be tried as a
        // phrase.
        while (position <= list.length) {
            int bar = -1;
            if (!list.FindChar(position, '|', &bar, 1)) bar = list.length;
            // A match returns 130 plus the level. For example, level 2 gives line type 132.
            phrase.AssignSubstring(list.buffer, position, bar - position);
            // An empty phrase ("a||b") would match every line.
            if (phrase.length > 0 && text.StartsWith(phrase.buffer, 1)) return 130 + level;
            position = bar + 1;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Heading splits

bool ShouldBreakBeforeHeading(int lineType, FC* set, AnalysedLine* line, int& chapter) {
    // `chapter` stays -1 unless a number is read from the heading.
    chapter = -1;
    if (!set || !set->context || !line) return false;
    Context& context = *set->context;
    HeadingState& state = context.documentState.headingState;
    // The line's origin position is preferred when valid, so split distances count source lines.
    const int lineCount = line->originPosition.IsValid() ? line->originPosition.line : line->position.line;
    // The previous split position is kept, then this line and chapter become the latest split; the
    // result is always true.
    auto record = [&]() {
        state.previousSplitLineCount = state.splitLineCount;
        state.splitLineCount = lineCount;
        state.splitChapter = chapter;
        return true;
    };

    const bool rtf = context.outputFormat == kOutputRTF;
    // In non-RTF statement split mode, only new-file statements split and headings never do.
    if (!rtf && state.statementSplitMode) return lineType == kStatementNewFile ? record() : false;
    // A policy change counts a page but never splits.
    if (lineType == kStatementChangePolicy) {
        ++state.pageCount;
        return false;
    }
    if (!IsHeadingType(lineType)) return false;

    const bool windowsHelp = rtf && set->IsOn(Pol::MakeWindowsHelpSource);
    const int level = GetHeadingLevel(lineType);
    const int splitLevel = set->GetInt(Pol::SplitLevel);
    // Outside Windows help, only headings at or above SplitLevel split. For example, with
    // SplitLevel 2, a level-3 heading does not.
    if (!windowsHelp && !(splitLevel > 0 && level <= splitLevel)) return false;

    TextString word;
    int end = 0;
    FirstWord(*line, 0, word, &end);
    // The chapter comes from the first word, or from the second when the level has a prefix or
    // second-word headings are expected. For example, "Chapter 3" gives 3.
    chapter = ParseSectionField(word.buffer, '.');
    if (chapter == -1 && level >= 1 && level <= 6 &&
        (set->headingLevels[static_cast<size_t>(level - 1)].hasPrefix || set->IsOn(Pol::ExpectSecondWordHeadings))) {
        FirstWord(*line, end, word);
        chapter = ParseSectionField(word.buffer, '.');
    }

    const int minimumSize = set->GetInt(Pol::MinHTMLFileSize);
    if (!windowsHelp && minimumSize >= 0) {
        if (lineCount - state.splitLineCount < minimumSize && (chapter <= 0 || chapter == state.splitChapter))
            return false;
    } else if (lineCount - state.pageCount < 10) {
        // Windows help, or a negative minimum, needs at least 10 lines past `pageCount`.
        return false;
    }
    // Underlined, capitalised and embedded headings do not split when numbered headings are
    // expected and the line's counter is 0.
    const bool underlinedKind = (lineType >= kLineUnderlinedHeading && lineType <= kLineUnderlinedHeadingLast) ||
                                lineType == kLineCapitalisedHeading || lineType == kLineEmbeddedHeading;
    if (underlinedKind && set->IsOn(Pol::ExpectNumberedHeadings) && !windowsHelp && line->counter == 0) return false;
    return record();
}

// ---------------------------------------------------------------------------
// The line's tests

int AnalysedLine::CheckSectionProgression(FC* set, int deepest, bool contentsMode, bool report) {
    if (!set || !set->context) return 0;
    Context& context = *set->context;
    const HeadingState& state = context.documentState.headingState;

    // As many levels are compared as the number has, or in RTF output the recognised heading
    // count; at most six.
    int compared = deepest + 1;
    if (IsRtfOutput(context) && set->recognisedHeadings > 0) compared = set->recognisedHeadings;
    compared = std::min(compared, 6);

    // If every compared level equals the current one, the number repeats the current section.
    int result = kSectionRepeated;
    if (compared > 0) {
        int k = 0;
        while (k < compared && sectionLevels[static_cast<size_t>(k)] == state.current[static_cast<size_t>(k)]) ++k;
        // Level `k` is the first that differs, and it alone decides the case.
        if (k < compared) {
            const int d = sectionLevels[static_cast<size_t>(k)];
            const int e = state.current[static_cast<size_t>(k)];
            // A level without a number on either side cannot be judged, so it is accepted.
            if (d < 0 || e < 0) {
                result = kSectionAccepted;
            } else if (d == e + 1) {
                result = kSectionAccepted;
                for (int j = k + 1; j < compared; ++j)
                    if (sectionLevels[static_cast<size_t>(j)] > 1 && state.current[static_cast<size_t>(j)] < 0) {
                        result = kSectionFirstSubNumberTooLarge;
                        break;
                    }
            } else if (deepest > 0) {
                // For a sub-section, a step of 2 at the deepest level is a missing number and
                // larger steps are too large. For example, current 2.3 with 2.5 is missing, and
                // with 2.6 too large. Going back is too small.
                if (d > e + 2)
                    result = kSectionChangeTooLarge;
                else if (d == e + 2)
                    result = k == deepest ? kSectionMissingNumber : kSectionChangeTooLarge;
                else if (d < e)
                    result = kSectionChangeTooSmall;
                else
                    result = kSectionAccepted;
            } else {
                // For a chapter, going back is too small and more than 2 ahead too large. For
                // example, 3 then 5 is accepted.
                if (d < e)
                    result = kChapterNumberTooSmall;
                else if (d > e + 2)
                    result = kChapterNumberTooLarge;
                else
                    result = kSectionAccepted;
            }
        }
    }
    // In contents mode a chapter going back reads as a too-small change, which CheckContentsState
    // takes as the end of the contents list.
    if (contentsMode && result == kChapterNumberTooSmall) result = kSectionChangeTooSmall;

    // Messages are produced only when asked for and only for non-accepted results.
    if (report && result != kSectionAccepted) {
        const TextString number = QuotedNumber(sectionLevels, deepest);
        TextString current;
        FormatSectionNumber(state.current, deepest, current);
        TextString message;
        MessageClass kind = MessageClass::kInfo;
        bool tell = true;
        switch (result) {
            case kSectionChangeTooLarge:
                message = "Ignoring \"heading\" (change too large) : " + number + " in " + current;
                break;
            case kSectionChangeTooSmall:
                message = "Ignoring \"heading\" (change too small) : " + number + " in " + current;
                break;
            case kSectionFirstSubNumberTooLarge: {
                TextString plain;
                FormatSectionNumber(sectionLevels, deepest, plain);
                message = "Reject first sub-header of " + plain;
                break;
            }
            case kChapterNumberTooSmall:
                message = "Ignoring \"heading\" (chapter number too small): " + number + " in " + current;
                break;
            case kChapterNumberTooLarge:
                message = "Ignoring \"heading\" (chapter number too large): " + number + " in " + current;
                break;
            case kSectionRepeated:
                message = "Repeated section number detected : " + number + " in " + current;
                // A repeated chapter number is silent; a repeated sub-section is reported.
                tell = deepest > 0;
                break;
            case kSectionMissingNumber:
                kind = MessageClass::kWarning;
                message = "Missing section number detected between " + current + " and " + number;
                break;
            default: {
                TextString plain;
                FormatSectionNumber(sectionLevels, deepest, plain);
                kind = MessageClass::kProgramError;
                message = "Unknown progression error for " + plain;
                break;
            }
        }
        if (tell) Tell(set, *this, kind, message, kLevelWarning);
    }
    // Repeats and missing numbers are reported but still let the heading through.
    if (result == kSectionRepeated || result == kSectionMissingNumber) result = kSectionAccepted;
    return result;
}

int AnalysedLine::CheckChapterSpacing(FC* set, int deepest, bool contentsMode, bool report) {
    if (!set || !set->context) return 0;
    HeadingState& state = set->context->documentState.headingState;

    // Blank, ignored, underline and consumed lines are stepped over and counted.
    AnalysedLine* found = PreviousOf(this);
    int passed = 0;
    while (found && IsSkippedType(found->lineType)) {
        ++passed;
        found = PreviousOf(found);
    }

    int result = kSectionAccepted;
    const int minimumChapter = set->GetInt(Pol::MinChapterSize);
    // A chapter number at the same indent, at most two skipped lines after a numbered heading or
    // number item, makes the two consecutive.
    if (!contentsMode && deepest == 0 && found &&
        (found->lineType == kLineNumberedHeading || found->lineType == kLineNumberItem) && passed <= 2 &&
        found->leadingBlanks == leadingBlanks) {
        result = kChaptersConsecutive;
    } else if (deepest == 0 && minimumChapter > 0 && position.line > 15 && state.lastChapterPosition.line >= 0 &&
               position.line - state.lastChapterPosition.line < minimumChapter) {
        result = kChaptersTooClose;
    }

    if (result == kChaptersConsecutive) {
        // Two chapter numbers with only blank lines between them are a
        // numbered list, not chapters: the earlier heading is undone and the
        // numbering goes back to what it was before it.  An earlier line that
        // is already a numbered item stays one.
        if (found->lineType == kLineNumberedHeading) {
            // Deepest is 0 here, so only the chapter level goes back to its previous value and
            // every deeper level is cleared.
            for (size_t k = 0; k < 6; ++k)
                state.current[k] = static_cast<int>(k) <= deepest ? state.previous[k] : -1;
            // The earlier heading becomes line type 211 when numbered bullets are expected, else
            // 0.
            found->lineType = set->IsOn(Pol::ExpectNumberedBullets) ? 211 : 0;
        }
        // The earlier line is always told that it lost its heading, whatever `report` says.
        Tell(set, *found, MessageClass::kInfo, "Ignoring \"heading\" (\"chapters\" too close (consecutive)) : ", 3);
    } else if (result == kChaptersTooClose) {
        // The last chapter position moves even though this chapter is refused, so the next one is
        // measured from here.
        state.lastChapterPosition = position;
    }
    if (report && result == kChaptersConsecutive)
        Tell(set, *this, MessageClass::kInfo, "Ignoring \"heading\" (\"chapters\" too close (consectutive): ", 3);
    if (report && result == kChaptersTooClose)
        Tell(set, *this, MessageClass::kInfo, "Ignoring \"heading\" (chapters too close) ", kLevelAlways);
    return result;
}

int AnalysedLine::CheckContentsState(FC* set, int deepest, bool contentsMode, int progression, bool report) {
    if (!set || !set->context) return 0;
    HeadingState& state = set->context->documentState.headingState;
    // The comparison is made against the numbering before this line is taken on.
    const SectionComparison comparison = CompareSectionNumbers(set, sectionLevels, deepest);
    const int number = sectionLevels[0];
    const int first = set->GetInt(Pol::FirstSectionNumber);

    int result = kSectionAccepted;
    // Results left undecided here come from CheckSectionProgression, which reports them itself.
    bool decided = false;  // decided here rather than by the progression check
    // In contents mode a number that goes back and could start the document (plausible first, or
    // chapter 1 or 2) marks where the real text begins.
    if (contentsMode && progression == kSectionChangeTooSmall &&
        (comparison.plausibleFirst || (deepest == 0 && number <= 2))) {
        result = kContentsEndsAtFirst;
        decided = true;
    } else if (deepest == 0) {
        // Chapter-level numbers are judged here against the current chapter before the general
        // checks run.
        const int current = state.current[0];
        if (current >= 0) {
            // A chapter 1 after a higher chapter, in an unlocked contents list, ends the list.
            if (number == 1 && current > 1 && contentsMode && !state.contentsLocked) {
                result = kContentsEndsAtSectionOne;
                decided = true;
            } else if (number < current && !contentsMode && state.contentsRejected) {
                // Once a contents list has been rejected, a chapter going back outside contents
                // mode is refused.
                result = kContentsNumberTooSmall;
                decided = true;
            } else if (number > current + 2) {
                // A chapter more than 2 past the current one is refused.
                result = kContentsNumberTooLarge;
                decided = true;
            }
        } else if (number > first) {
            // With no current chapter, a first number above FirstSectionNumber is refused.
            result = kContentsRejectFirst;
            decided = true;
        }
    }
    // The cases below are tried in order; the first that holds decides.
    if (!decided) {
        decided = true;
        if (contentsMode && !state.contentsActive && !comparison.plausibleFirst) {
            result = kContentsRejectFirst;
        } else if (!comparison.fresh) {
            // `decided` is cleared so the progression's own report is not repeated below.
            result = CheckSectionProgression(set, deepest, contentsMode, true);
            decided = false;
        } else if (!comparison.plausibleFirst) {
            result = kContentsRejectFirst;
        } else if (!comparison.withinLowest || state.contentsLocked) {
            result = CheckSectionProgression(set, deepest, contentsMode, true);
            decided = false;
        } else if (!set->IsOn(Pol::ExpectContentsList) || state.contentsEnded) {
            result = kContentsNotExpected;
        } else {
            result = kContentsStarts;
        }
    }

    // Starting or ending the list is applied here, before any message, so the state holds even
    // when nothing is reported.
    if (result == kContentsStarts) state.contentsActive = 1;
    if (result == kContentsEndsAtFirst || result == kContentsEndsAtSectionOne || result == kContentsNotExpected)
        EndContentsList(set, this);

    // Only outcomes decided in this function are reported here.
    if (report && decided) {
        switch (result) {
            case kContentsEndsAtSectionOne:
                Tell(set, *this, MessageClass::kInfo, "End Contents at section 1", 3);
                break;
            case kContentsNotExpected:
                Tell(set, *this, MessageClass::kInfo, "End Contents (contents not expected)", kLevelTrace);
                break;
            case kContentsNumberTooSmall:
                Tell(set, *this, MessageClass::kInfo,
                     "Ignoring \"heading\" (chapter number too small): " +
                         TextString(sectionLevels[static_cast<size_t>(std::max(deepest, 0))]),
                     3);
                break;
            case kContentsNumberTooLarge:
                Tell(set, *this, MessageClass::kInfo,
                     "Ignoring \"heading\" (number too large): " + TextString(number), kLevelTrace);
                break;
            case kContentsRejectFirst: {
                TextString message("Reject first header of ");
                for (int k = 0; k <= deepest && k < 6; ++k) {
                    message.Append(TextString(sectionLevels[static_cast<size_t>(k)]));
                    message.AppendChar('.');
                }
                Tell(set, *this, MessageClass::kInfo, message, 3);
                break;
            }
            default: break;
        }
    }
    return result;
}

int AnalysedLine::CheckNumberedHeading(FC* set, const TextString& words, int, int underlineStyle,
                                       bool mayStandHere) {
    if (!set || !set->context) return 0;
    Context& context = *set->context;
    HeadingState& state = context.documentState.headingState;
    Tracker& tracker = CurrentTracker(context);
    // A BEGIN_CONTENTS section entry skips the progression and spacing checks and leaves the
    // numbering alone.
    const bool inContentsSection = tracker.inContents != 0;
    // Contents mode also holds before any heading (`lastHeadingType` 0) and after a contents-type
    // heading, so early numbers can be read as contents entries.
    bool contentsMode = inContentsSection || (state.contentsActive && !state.contentsLocked) ||
                        state.lastHeadingType == 0 || IsContentsType(state.lastHeadingType);

    // An underlined heading: the ruler test has judged the underline.
    if (underlineStyle >= 0) {
        // Underline styles 0-5 give types 111-116 when underlined headings are permitted; any
        // other style, or no permission, is rejected.
        if (underlineStyle <= 5 && tracker.permissions[kUnderlinedHeadingPermission]) return 111 + underlineStyle;
        Tell(set, *this, MessageClass::kInfo, "rejecting underlined heading (wrong indent)", 2);
        return 0;
    }

    // Without the numbered-heading permission nothing further is tried, and sectionLevels keeps
    // its old values.
    if (!tracker.permissions[kNumberedHeadingPermission]) return 0;
    {
        // A first word without a digit holds no section number, whatever
        // decoration is taken off it: the number test only clears the levels.
        int start = 0;
        while (start < words.length && IsBlankOrTab(words.buffer[start])) ++start;
        if (!FirstWordHoldsDigit(words.buffer, start, words.length)) {
            sectionLevels.fill(-1);
            return 0;
        }
    }
    TextString word;
    FirstWord(words, 0, word);
    char separator = '.';
    // The decoration around the number is stripped and may change the separator from '.'.
    StripNumberDecoration(set, word, separator, 0);
    int deepest = -1;
    if (!ParseSectionNumber(set, word, separator, state.current.data(), state.lowest.data(), sectionLevels, deepest))
        return 0;
    // The deepest level must be 0-5 and hold a number.
    if (deepest < 0 || deepest > 5 || sectionLevels[static_cast<size_t>(deepest)] < 0) return 0;
    // A number deeper than the recognised heading count is not a heading.
    if (set->recognisedHeadings > 0 && deepest >= set->recognisedHeadings) return 0;
    // Any level above kLargestSectionNumber refuses the whole number.
    for (int k = 0; k <= deepest; ++k)
        if (sectionLevels[static_cast<size_t>(k)] > kLargestSectionNumber) return 0;

    // A refusal marks the line so the refusal can be seen later.
    auto refuse = [this]() {
        SetFlag(kFlagRefusedHeading, true);
        return 0;
    };
    // The progression is checked silently here; CheckContentsState may run it again with
    // reporting.
    const int progression =
        inContentsSection ? kSectionAccepted : CheckSectionProgression(set, deepest, contentsMode, false);
    // Too-large jumps are refused before the spacing check, so they cannot undo an earlier
    // heading.
    if (progression == kSectionChangeTooLarge || progression == kChapterNumberTooLarge) return refuse();
    int result = progression;
    // The spacing result replaces the progression result, which has already passed.
    if (!inContentsSection) result = CheckChapterSpacing(set, deepest, contentsMode, true);
    if (result == kChaptersConsecutive || result == kChaptersTooClose) return refuse();
    // The contents state is checked only after the spacing check accepts.
    if (result == kSectionAccepted) result = CheckContentsState(set, deepest, contentsMode, progression, true);
    // Besides plain acceptance, only the outcomes that start or end a contents list let the
    // heading through.
    if (result != kSectionAccepted && result != kContentsStarts && result != kContentsEndsAtFirst &&
        result != kContentsEndsAtSectionOne && result != kContentsNotExpected)
        return refuse();

    // Accepted.
    if (!inContentsSection)
        for (size_t k = 0; k <= static_cast<size_t>(deepest); ++k) {
            // Lowest and highest numbers seen at each level widen; `lowest` feeds `withinLowest`
            // in CompareSectionNumbers.
            const int value = sectionLevels[k];
            if (value < 0) continue;
            if (state.lowest[k] < 0 || value < state.lowest[k]) state.lowest[k] = value;
            if (value > state.highest[k]) state.highest[k] = value;
        }
    // Recomputed without the before-any-heading cases, so it now reflects only whether a contents
    // list is active.
    contentsMode = inContentsSection || (state.contentsActive && !state.contentsLocked);
    // Contents entries take 151 plus the depth and headings 101 plus the depth. For example, 2.1
    // outside contents gives 102.
    const int type = (contentsMode ? 151 : 101) + deepest;
    if (contentsMode) {
        state.lastContentsPosition = position;
    } else {
        // A heading in the text ends an active contents list and sets `contentsRejected`, which
        // enables the too-small test in CheckContentsState.
        if (state.contentsActive) EndContentsList(set, this);
        state.contentsRejected = 1;
    }
    // Inside BEGIN_CONTENTS ... END_CONTENTS the entries do not move the
    // document's numbering.
    if (!inContentsSection) {
        // `previous` keeps the old numbering so CheckChapterSpacing can restore it when the next
        // chapter shows this one was a list item.
        state.previous = state.current;
        for (size_t k = 0; k < 6; ++k) state.current[k] = static_cast<int>(k) <= deepest ? sectionLevels[k] : -1;
    }
    // The numbering has already been taken on when a chapter-level heading is refused here for
    // standing inside text.
    if (type == kLineNumberedHeading && !mayStandHere) {
        Tell(set, *this, MessageClass::kInfo, "Ignoring \"heading\" embedded in text", kLevelAnalysisNote);
        return 0;
    }
    // Only this type moves the chapter position that CheckChapterSpacing measures from.
    if (type == kLineNumberedHeading) state.lastChapterPosition = position;
    return type;
}
