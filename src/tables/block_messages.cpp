#include "tables/block_messages.h"

#include <algorithm>

#include "analysis/analysed_line.h"
#include "context/context.h"
#include "policies/fc.h"

namespace {

// Separates the messages collected for one block: a new line indented under
// the text of the first message.
constexpr std::string_view kMessageSeparator = "\n           ";

// Appends to a text that may grow large, doubling its room so that many
// appends stay linear.
void AppendGrowing(TextString& text, std::string_view more) {
    const int needed = GrownLength(text.length, static_cast<int64_t>(more.size()));
    if (needed > text.capacity) text.ReserveAbout(std::max<int64_t>(needed, int64_t{text.capacity} * 2));
    text.AppendBytes(more.data(), needed - text.length);
}

// Makes `input` and `output` the current lines of the context's trackers.
void SetCurrentLines(Context* context, AnalysedLine* input, AnalysedLine* output) {
    if (!context) return;
    context->SetCurrentLine(&context->trackers.input, input);
    context->SetCurrentLine(&context->trackers.output, output);
}

}  // namespace

// Messages are collected in every pass: the block's analysis runs while the
// output is written, and its findings would otherwise never be shown.
void BlockMessages::Report(int level) {
    // Taken out first: reporting may add to the messages.
    const TextString text(std::move(text_));
    text_.MakeEmpty();
    policies_->ReportMessage(text.buffer, level);
}

void BlockMessages::Hold(std::string_view text) {
    // After messages reported early, the next one still starts as a further
    // line of the block's message: indented, its line break already written
    // with the ones before it.
    if (!text_.IsEmpty())
        AppendGrowing(text_, kMessageSeparator);
    else if (reportedEarly_)
        AppendGrowing(text_, kMessageSeparator.substr(1));
    AppendGrowing(text_, text);
    if (text_.length < kHeldBytes || !policies_) return;
    // Reported now, as a message of no line, at the level of the messages
    // so far (which the rest of the block's messages keep as their least).
    Context* context = policies_->context;
    AnalysedLine* input = context ? context->trackers.input.currentLine : nullptr;
    AnalysedLine* output = context ? context->trackers.output.currentLine : nullptr;
    SetCurrentLines(context, nullptr, nullptr);
    Report(level_);
    reportedEarly_ = true;
    SetCurrentLines(context, input, output);
}

// The block summary belongs to no single input line, so no line is current
// while it is reported (a message about a current line of the main input is
// kept with that line and not shown).
void BlockMessages::ReportAtBlockEnd() {
    reportedEarly_ = false;
    if (text_.IsEmpty() || !policies_) return;
    SetCurrentLines(policies_->context, nullptr, nullptr);
    const int level = level_;
    level_ = 0;
    Report(level);
}
