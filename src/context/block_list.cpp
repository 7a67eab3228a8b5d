/*
 * Keeps a stack of the HTML block elements open while the document is written, such as body,
 * paragraphs, lists, tables, headings and indentation blocks. Add writes a start tag, checks that
 * it may nest in the innermost block and pushes an entry for it. Decrement closes the innermost
 * block, writing any pending font, paragraph, list-item or definition end markup, and then calls
 * Pop. Pop writes the end tag and removes the entry. Tags are typed by substring search on their
 * text, and the "UL DUMMY" indentation tag is rewritten to plain "UL" when the indentation markup
 * policy is -1.
 */
#include "context/block_list.h"

#include "context/context.h"
#include "output/font_changes.h"
#include "output/font_markup.h"
#include "output/output_document.h"
#include "output/paragraphs.h"
#include "policies/fc.h"

namespace {

bool Contains(const TextString& text, const char* pattern) {
    int position = -1;
    return text.Find(0, pattern, &position, 0);
}

// Type of one tag.  `prefix` is "<" for start tags and "</" for end tags;
// `indentName` is the indentation block's tag name.  Matches are substring
// searches, so "<P" also finds "<PRE" and "<H" also finds "<HR"; the fixed
// priority order decides between several matches.
int ClassifyTag(const TextString& tag, const char* prefix, const TextString& indentName) {
    // Each test builds the prefix plus a name, so with prefix "</" the test for "P" looks for
    // "</P" anywhere in the tag.
    auto has = [&](const char* name) {
        TextString pattern(prefix);
        pattern.Append(name);
        return Contains(tag, pattern.buffer);
    };
    if (has("H")) return kBlockHeading;
    if (has("LI")) return kBlockListItem;
    // An empty name would make "<" alone match every tag.
    const bool indent = indentName.length > 0 && has(indentName.buffer);
    if (indent) return kBlockIndent;
    if (has("P")) return kBlockParagraph;
    if (has("TABLE")) return kBlockTable;
    if (has("DL")) return kBlockDefinitionList;
    if (has("UL")) return kBlockUnorderedList;  // only reached when the indentation test failed
    if (has("OL")) return kBlockOrderedList;
    if (has("BODY")) return kBlockBody;
    return kBlockUnknown;
}

void Report(FC* set, MessageClass kind, const TextString& text) {
    set->ReportMessage(kind, text.buffer, kLevelAlways);
}

}  // namespace

int BlockList::GetBlockType(FC* set, const TextString* startTag, const TextString* endTag) {
    // With no settings there is no indentation name, so an empty name skips the indentation test.
    static const TextString kNoIndentName;
    const TextString& indentName = set ? set->indentClose : kNoIndentName;
    if (startTag) {
        int type = ClassifyTag(*startTag, "<", indentName);
        // The start tag's type is final unless it is unknown and an end tag was also given; only
        // then is the end tag typed.
        if (type != kBlockUnknown || !endTag) return type;
    }
    if (endTag) return ClassifyTag(*endTag, "</", indentName);
    return kBlockUnknown;
}

void BlockList::Add(FC* set, OutputDocument* document, TextString& startTag) {
    if (!set) return;
    if (!document) {
        set->ReportMessage(MessageClass::kProgramError, "File pointer null in BlockList::Add", kLevelAlways);
        return;
    }
    // The type and counting flag of the innermost block are read before the new entry is pushed,
    // so nesting is checked against the current parent.
    BlockEntry* innermost = Innermost();
    const int outerType = innermost ? innermost->type : kBlockUnknown;
    const int outerCounting = innermost ? innermost->counting : 0;

    const int type = GetBlockType(set, &startTag, nullptr);
    // These checks only report problems: the tag is still written and pushed whatever they find.
    if (type == kBlockUnknown) {
        Report(set, MessageClass::kUnsupportedCase, TextString("Unknown block start tag ; ") + startTag);
    } else if (type == kBlockHeading && outerType != kBlockBody && outerType != kBlockIndent) {
        TextString message("HEADING added to invalid block type ");
        message.AppendNumber('1', outerType, 0);
        Report(set, MessageClass::kProgramError, message);
    } else if (type == kBlockTable && !set->IsOn(Pol::OmitHeadAndBody)) {
        const bool allowed = outerType == kBlockUnknown || outerType == kBlockBody ||
                             outerType == kBlockOrderedList || outerType == kBlockUnorderedList ||
                             outerType == kBlockDefinitionList || outerType == kBlockIndent;
        if (!allowed) {
            TextString message("TABLE added to non-BODY block type ");
            message.AppendNumber('1', outerType, 0);
            Report(set, MessageClass::kWarning, message);
        }
    }

    // The type was taken from the original text, so a "UL DUMMY" tag still becomes an indentation
    // block though "UL" is written.
    if (set->GetInt(Pol::IndentationMarkupCode) == -1) startTag.Replace("UL DUMMY", "UL", 1, 1);

    // In a counting parent, paragraphs and tables count as items. Any other block resets the count
    // and writerValue4.
    if (outerCounting) {
        if (type == kBlockParagraph || type == kBlockTable) {
            innermost->itemCount += 1;
        } else {
            innermost->itemCount = 0;
            innermost->writerValue4 = 0;
        }
    }

    document->WriteText(set, document, startTag.buffer);

    TextString tagText(startTag);
    tagText.Trim(0, nullptr);
    // A start tag that is blank after trimming is still written, but it opens no entry.
    if (tagText.length == 0) return;
    tagText.CollapseBlanks();

    auto entry = std::make_unique<BlockEntry>();
    entry->type = type;
    entry->tagText = tagText;
    // Without a context the entry keeps its default position and fonts.
    if (Context* context = set->context) {
        entry->position = context->pGetTracker()->position;
        if (const FontSpec* font = context->GetCurrentFont()) {
            entry->blockFont = *font;
            entry->openingFont = *font;
        }
    }
    entries.push_back(std::move(entry));
}

bool BlockList::IsMismatch(FC* set, int endType, const BlockEntry& innermost) {
    if (endType == innermost.type) return false;
    // The dummy indentation list is opened as "<UL>" and closed as "</UL>".
    const bool dummyIndent = set->indentClose.Matches("UL DUMMY", 0, 0);
    // When the indentation name is "UL DUMMY", a "</UL>" end tag may close an indentation block
    // without a mismatch being reported.
    return !(dummyIndent && endType == kBlockUnorderedList && innermost.type == kBlockIndent);
}

void BlockList::ReportMismatch(FC* set, const TextString& endTag, const BlockEntry& innermost) {
    TextString message("Requested end tag ");
    message.Append(endTag);
    message.Append(" doesn't match block tag :");
    message.Append(innermost.tagText);
    Report(set, MessageClass::kProgramError, message);
}

void BlockList::Decrement(FC* set, OutputDocument* document, TextString& endTag) {
    if (!set) return;
    if (!document) {
        set->ReportMessage(MessageClass::kProgramError, "File pointer null in BlockList::Decrement", kLevelAlways);
        return;
    }
    if (entries.empty()) return;

    // What is needed of the innermost block is copied now: ending the
    // paragraph below closes the paragraph block through its own call.
    BlockEntry& innermost = *entries.back();
    const int innermostType = innermost.type;
    const bool bodyOrParagraph = innermostType == kBlockBody || innermostType == kBlockParagraph;
    // An indentation block that has counted items is reported to the font-ending code as a policy
    // block.
    const int policyBlock = (innermostType == kBlockIndent && innermost.itemCount > 0) ? 1 : 0;

    if (set->GetInt(Pol::IndentationMarkupCode) == -1) endTag.Replace("/UL DUMMY", "/UL", 1, 1);

    const int endType = GetBlockType(set, nullptr, &endTag);
    if (IsMismatch(set, endType, innermost)) ReportMismatch(set, endTag, innermost);

    // A font change made inside the block is passed to its enclosing block, so the enclosing block
    // continues with that font after the innermost block closes.
    if (innermost.fontChanged && entries.size() > 1) {
        BlockEntry& outer = *entries[entries.size() - 2];
        outer.blockFont = innermost.blockFont;
        outer.fontChanged = 1;
    }

    int endFont = 0, endParagraph = 0, endListItem = 0, endDefinition = 0;
    // Ending a paragraph only closes its font; the other end markup is decided by HTML_EndFont.
    if (endType == kBlockParagraph)
        endFont = 1;
    else
        HTML_EndFont(set, document, this, policyBlock, &endFont, &endParagraph, &endListItem, &endDefinition);

    Context* context = set->context;
    // Markup is written only in the output pass; in other passes the entry is still popped.
    if (context && context->documentState.outputPass) {
        const int level = context->documentState.currentIndentLevel;
        auto writeLine = [&](TextString text, int indent) {
            HTML_IndentSource(set, indent, &text);
            document->WriteLine(set, document, &text, 0);
        };
        if (endFont) {
            TextString markup;
            GetEndFontMarkup(0, set, context->GetCurrentFont(), &markup);
            // Font end markup goes at the current level inside body or paragraph blocks, and one
            // level deeper inside any other block.
            if (markup.length > 0) writeLine(markup, bodyOrParagraph ? level : level + 1);
        }
        if (endParagraph) HTML_EndPara(document, set, "BlockList::Decrement");
        if (endListItem) writeLine(TextString("</LI>"), level + 1);
        if (endDefinition) writeLine(TextString("</DD>"), level + 1);
    }

    // The innermost block is popped even when its end tag did not match.
    Pop(set, document, endTag);
}

void BlockList::Pop(FC* set, OutputDocument* document, TextString& endTag) {
    // The settings pointer is used without a check, so callers must pass a non-null set.
    if (entries.empty()) return;
    // The rewrite is repeated for callers that reach Pop directly rather than through Decrement.
    if (set->GetInt(Pol::IndentationMarkupCode) == -1) endTag.Replace("/UL DUMMY", "/UL", 1, 1);
    const int endType = GetBlockType(set, nullptr, &endTag);
    const BlockEntry& innermost = *entries.back();
    if (IsMismatch(set, endType, innermost)) ReportMismatch(set, endTag, innermost);

    Context* context = set->context;
    TextString text(endTag);
    HTML_IndentSource(set, context ? context->documentState.currentIndentLevel : 0, &text);
    // For a body end tag with either right-to-left encoding, "</DIV>" is written on the same line
    // before the tag.
    if (endType == kBlockBody) {
        const TextString& encoding = set->GetText(Pol::CharacterEncoding);
        // Right-to-left documents keep their body text in a DIV of their own.
        if (encoding.Matches("windows-1256", 0, 0) || encoding.Matches("iso-8859-8", 0, 0)) text.Insert(0, "</DIV>");
    }
    document->WriteLine(set, document, &text, 0);

    // The flag tells the context that a block has just been closed.
    if (context) context->trackers.blockClosed = 1;
    entries.pop_back();
}

void BlockList::CountItem() {
    BlockEntry* current = GetCurrent();
    if (current) current->itemCount += 1;
}

BlockEntry* BlockList::GetCurrent() const {
    if (entries.empty()) return nullptr;
    // An innermost paragraph is skipped in favour of its enclosing block, so CountItem counts
    // items in the list or indentation block around the paragraph. A paragraph alone on the stack
    // is returned itself.
    if (entries.back()->type == kBlockParagraph && entries.size() > 1) return entries[entries.size() - 2].get();
    return entries.back().get();
}
