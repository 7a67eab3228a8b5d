/*
 * Lists the files matching a path specification one at a time. Index 0 runs the search and fills
 * one list kept across calls. Higher indices read that list without searching again, so each walk
 * must start at 0, and a new index 0 replaces the earlier results.
 */
#include "foundation/file_spec.h"

#include <string>

#include "foundation/message_reporter.h"
#include "foundation/string_list.h"
#include "foundation/utilities.h"
#include "platform/file_search.h"

namespace {

// The matches of the last specification expanded with index 0.
StringList& MatchingFiles() {
    static StringList files;
    return files;
}

void ExpandSpecification(MessageReporter* reporter, const TextString& spec, StringList* files) {
    files->Clear();
    TextString directory, name, extension;
    SplitPath(spec, &directory, &name, &extension);

    FileSearch search;
    // A search that cannot begin leaves the list empty, so every index then yields an empty name.
    if (!search.Begin(directory.str(), (name + extension).str())) return;
    FoundFile found;
    while (search.Next(&found)) {
        if (found.isDirectory) continue;
        // An empty file still joins the list; it only draws a warning, and only when a reporter is
        // given.
        if (found.size == 0 && reporter) {
            const std::string message = "File is empty " + found.name;
            reporter->OutputMessage(MessageClass::kWarning, message.c_str(), kLevelWarning);
        }
        TextString path(directory);
        path.Append(found.name.c_str());
        files->Add(path.buffer);
    }
    files->Sort(1, 0);
}

}  // namespace

void GetMatchingFileName(MessageReporter* reporter, const TextString& spec, int index, TextString* out) {
    out->MakeEmpty();
    StringList& files = MatchingFiles();
    if (index == 0) ExpandSpecification(reporter, spec, &files);
    // When TextAt gives no text for the index, out stays empty as cleared above.
    if (const char* text = files.TextAt(index)) out->Assign(text);
}
