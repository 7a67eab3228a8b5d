// The table of output formats.
#include "policies/output_format_table.h"

#include <array>

#include "foundation/text_string.h"
#include "texts/message_slots.h"

namespace {

constexpr int kNoLabel = -1;

// Text and PDF files have no setting of their own in the main window; PDF
// is written as RTF and shown by the PDF viewer, text goes the HTML way with
// the line conversion leaving it alone.
constexpr std::array kFormats{
    OutputFormatRow{kOutputHTML, kOutputHTML, nullptr, 0, nullptr, ".html", ".htm", kMsgOutputHtmlFiles,
                    ViewerSetting::kBrowser, "\\BrowserCommand", ".html", ".htm"},
    OutputFormatRow{kOutputRTF, kOutputRTF, "/RTF", 2, "Generate RTF (instead of HTML)", ".rtf", nullptr,
                    kMsgOutputRtfFile, ViewerSetting::kRtfViewer, "\\ViewRTFCommand", ".rtf", ".doc"},
    OutputFormatRow{kOutputText, kOutputHTML, nullptr, 0, nullptr, ".txt", nullptr, kNoLabel,
                    ViewerSetting::kTextViewer, "\\ViewTextCommand", ".txt", ""},
    OutputFormatRow{kOutputPDF, kOutputRTF, nullptr, 0, nullptr, ".pdf", nullptr, kNoLabel,
                    ViewerSetting::kRegisteredOnly, nullptr, ".pdf", ".doc"},
};

bool SameWord(const char* a, const char* b) {
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b)
        if (ToLowerAscii(*a) != ToLowerAscii(*b)) return false;
    return *a == *b;
}

}  // namespace

std::span<const OutputFormatRow> OutputFormatRows() { return kFormats; }

const OutputFormatRow& OutputFormatOf(int code) {
    for (const OutputFormatRow& row : kFormats)
        if (row.code == code) return row;
    return kFormats.front();
}

const OutputFormatRow* OutputFormatOfQualifier(const char* word) {
    for (const OutputFormatRow& row : kFormats)
        if (SameWord(row.qualifier, word)) return &row;
    return nullptr;
}

const OutputFormatRow* OutputFormatOfExtension(const TextString& extension) {
    for (const OutputFormatRow& row : kFormats)
        if (extension.Matches(row.extension, 0, 0) ||
            (row.otherExtension && extension.Matches(row.otherExtension, 0, 0)))
            return &row;
    return nullptr;
}
