// The output formats described once: a row a format with its code, the
// command-line qualifier that asks for it, the extension its files are
// named with, the main window's label for it and the viewer that shows it.
// A question "which format is this" asks this table.
#pragma once

#include <span>

#include "policies/output_formats.h"

class TextString;

// The program setting that names the command showing a format's files.
enum class ViewerSetting {
    kBrowser,  // "\BrowserCommand", with the file's address
    kRtfViewer,  // "\ViewRTFCommand"
    kTextViewer,  // "\ViewTextCommand"
    kRegisteredOnly,  // no setting: the desktop's registered viewer each time
};

struct OutputFormatRow {
    OutputFormatCode code;
    OutputFormatCode writtenAs;  // the format whose writers write its files (PDF is written as RTF)
    const char* qualifier;  // the command-line qualifier ("/RTF"), or null when none asks for it
    int qualifierShortest;  // the letters of the qualifier that are enough to name it (2: "/RT")
    const char* qualifierUsage;  // its line in the command line's usage text
    const char* extension;  // the extension of its output files (".rtf")
    const char* otherExtension;  // a second extension its files are named with (".htm"), or null
    int labelSlot;  // the message slot of its conversion type, or -1 when the window offers none
    ViewerSetting viewer;
    const char* settingName;  // the program setting of its viewer command, or null
    const char* viewerExtension;  // the extension the desktop's viewer is looked up by
    const char* viewerFallback;  // the extension looked up when that has none ("" for none)
};

// Every format, HTML first.
std::span<const OutputFormatRow> OutputFormatRows();

// The row of a format code; any code without a row of its own is HTML.
const OutputFormatRow& OutputFormatOf(int code);

// The row whose qualifier `word` is ("/RTF", without regard to case), or
// null.
const OutputFormatRow* OutputFormatOfQualifier(const char* word);

// The row whose extension, or other extension, `extension` is (without
// regard to case), or null: ".shtml" names no format.
const OutputFormatRow* OutputFormatOfExtension(const TextString& extension);
