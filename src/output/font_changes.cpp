/*
 * Decides, from the innermost open block of the context's block list, whether a font change may be
 * written as markup there, and how the HTML writer ends one: by closing the font or by closing the
 * paragraph. Both functions read only that block's type, font-changed flag and item count,
 * together with the list markup policy. HTML_EndFont checks its choice against FontChangeMarkup
 * and reports when the two disagree.
 */
#include "output/font_changes.h"

#include "context/block_list.h"
#include "context/context.h"
#include "output/output_document.h"
#include "policies/fc.h"

namespace {

// The defaults stand when there is no block list or no innermost block: an unknown type with zero
// items, which FontChangeMarkup refuses.
struct InnermostBlock {
    int type = kBlockUnknown;
    int fontChanged = 0;
    int itemCount = 0;
};

InnermostBlock DescribeInnermost(const BlockList* blocks) {
    InnermostBlock result;
    const BlockEntry* entry = blocks ? blocks->Innermost() : nullptr;
    if (entry) {
        result.type = entry->type;
        result.fontChanged = entry->fontChanged;
        result.itemCount = entry->itemCount;
    }
    return result;
}

bool IsListBlock(int type) {
    return type == kBlockOrderedList || type == kBlockUnorderedList || type == kBlockDefinitionList;
}

}  // namespace

// Example: an ordered list at its second item allows the change under list markup code 0 and
// refuses it under code 1, since code 1 allows only the first item, and then only in a definition
// list or an indent. Codes other than 0 and 1 refuse in every list and indent.
bool FontChangeMarkup(FC* set, int kind) {
    if (kind == kFontChangeAlways) return true;
    const BlockList* blocks = (set && set->context) ? &set->context->documentState.blocks : nullptr;
    InnermostBlock block = DescribeInnermost(blocks);
    if (block.type == kBlockParagraph || block.type == kBlockTable || block.type == kBlockHeading) return true;
    if (block.itemCount < 1) return false;
    const int listMarkup = set ? set->GetInt(Pol::ListMarkupCode) : 0;
    if (listMarkup != 0 && listMarkup != 1) return false;
    if (listMarkup == 1 && block.itemCount != 1) return false;
    // An indent allows a change only while no font change is recorded in it.
    if (block.type == kBlockIndent) return block.fontChanged == 0;
    if (listMarkup == 0) return IsListBlock(block.type);
    return block.type == kBlockDefinitionList;
}

void HTML_EndFont(FC* set, OutputDocument* document, BlockList* blocks, int policyBlock, int* endFont,
                  int* endParagraph, int* endListItem, int* endDefinition) {
    int closeFont = 0;
    int closeParagraph = 0;
    InnermostBlock block = DescribeInnermost(blocks);

    // In a list's first item the font is closed unless the list markup code or FontChangeMarkup
    // rules that out. In a later item the paragraph is closed. With no items, nothing is closed.
    if (IsListBlock(block.type)) {
        if (block.itemCount == 1) {
            const int listMarkup = set ? set->GetInt(Pol::ListMarkupCode) : 0;
            closeParagraph = (listMarkup != 0 && listMarkup != 1) ? 1 : 0;
            if (!closeParagraph && !FontChangeMarkup(set, 0)) {
                if (set)
                    set->ReportMessage(MessageClass::kProgramError,
                                       "Attempted </FONT> in illegal location. Using </P> instead", kLevelAlways);
                closeParagraph = 1;
            }
            closeFont = closeParagraph ? 0 : 1;
        } else if (block.itemCount > 1) {
            closeParagraph = 1;
        }
    } else if (policyBlock) {
        closeParagraph = 1;
    } else if (block.type == kBlockParagraph || block.type == kBlockHeading) {
        closeFont = 1;
    } else {
        // Other blocks close a paragraph only when the document reports one open.
        closeParagraph = (document && document->paragraphOpen) ? 1 : 0;
    }

    if (closeFont) {
        if (!FontChangeMarkup(set, 0) && set)
            set->ReportMessage(MessageClass::kWarning, "Inconsistent END_FONT calculations", kLevelAlways);
        if (block.type == kBlockParagraph) {
            // The font inside a paragraph ends with the paragraph itself.
            if (set)
                set->ReportMessage(MessageClass::kProgramError, "End Font calculated inside a <P> tag",
                                   kLevelAlways);
            closeFont = 0;
            closeParagraph = 1;
        }
    }

    if (endFont) *endFont = closeFont;
    if (endParagraph) *endParagraph = closeParagraph;
    // List item and definition ends are never asked for.
    if (endListItem) *endListItem = 0;
    if (endDefinition) *endDefinition = 0;
}
