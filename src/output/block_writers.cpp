// What the block writers of every format share: the line written through
// the document, and a code line's comment.
#include "output/block_writer.h"
#include "output/output_document.h"
#include "policies/fc.h"

void BlockWriter::Write(std::string_view text) {
    if (!document_) return;
    line_.AssignChars(text.data(), static_cast<int>(text.size()));
    document_->WriteText(policies_, document_, line_.buffer);
}

// A comment in a code line ("//" that is not part of an address such as
// "http://") is set in bold italics up to the end of the line.
void HighlightCodeComment(FC* set, TextString& text, bool rtf) {
    int at = -1;
    if (!text.Find(0, "//", &at, 1) || text.Find(0, "://", nullptr, 1)) return;
    const bool strong = set && set->IsOn(Pol::UseEmAndStrongMarkup);
    text.Insert(at + 2, rtf ? "{\\b\\i " : (strong ? "<STRONG><EM>" : "<B><I>"));
    text.Append(rtf ? "\\i0\\b0}" : (strong ? "</EM></STRONG>" : "</I></B>"));
}
