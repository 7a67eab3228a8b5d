/*
 * Builds the run's batch lists from a file specification or from a steering file. ExpandFileSpecs
 * either splits the specification and passes each piece to AddMatchingFiles, or lets
 * ExpandSteeringFile parse every steering line in a Context of its own. For each line it passes
 * that line's input and policy, with the line's text, to AddMatchingFiles. Each match is appended
 * to inputFiles, policyFiles and steeringLines together, so one index of the three lists describes
 * one request.
 */
#include "app/file_specs.h"

#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "context/context.h"
#include "foundation/file_spec.h"
#include "foundation/message_reporter.h"
#include "foundation/text_file.h"
#include "foundation/utilities.h"
#include "platform/regular_file.h"

namespace {

// Session lines that the steering lines' own Context gathered are handed to
// the run's Context, so they reach its log and console.
void ForwardSessionLines(Context& from, Context& to) {
    static const std::string kPrefix = "SESSION: ";
    const std::string pending = from.pendingLog.str();
    // The pending log is emptied before forwarding, so the next steering line forwards only its
    // own lines.
    from.pendingLog.MakeEmpty();
    if (pending.empty()) return;
    size_t start = 0;
    // Looping while start is at most the size means a log ending in '\n' also forwards one empty
    // line: "a\n" gives "a" and "".
    while (start <= pending.size()) {
        size_t end = pending.find('\n', start);
        if (end == std::string::npos) end = pending.size();
        std::string line = pending.substr(start, end - start);
        // Only a "SESSION: " at the very start of a line is removed; the receiving Context logs
        // the rest as a session line again.
        if (line.compare(0, kPrefix.size(), kPrefix) == 0) line.erase(0, kPrefix.size());
        to.LogSessionLine(TextString(std::string_view(line)));
        start = end + 1;
    }
}

bool ExpandSteeringFile(const TextString& steeringFileName, Context& context) {
    TextFile file;
    if (!file.OpenForRead(steeringFileName.buffer)) {
        TextString message("Can't open ");
        message.Append(steeringFileName);
        message.AppendChar('"');
        AppendReason(message, file.openFailure);
        file.TakeRefusal(nullptr, nullptr);
        context.LogSessionLine(MessageClass::kError, message);
        return false;
    }
    // The lines are parsed in a separate Context so that a line's qualifiers never change the
    // run's own parameters.
    Context lineContext(context.productCode, 0);
    TextString line;
    while (file.ReadLine(line)) {
        // Each line starts from the run's message setting, since the reset after the previous line
        // clears the line Context's parameters.
        lineContext.runParameters.messages = context.runParameters.messages;
        lineContext.runParameters.consoleEcho = 0;  // the run's Context echoes the forwarded lines
        // ParseCommandLine cuts qualifiers out of line, so the untouched text is kept to be
        // recorded with each file of the request.
        const TextString steeringLine = line;
        const int parsed = ParseCommandLine(line, lineContext, CommandLineSource::kSteeringLine);
        ForwardSessionLines(lineContext, context);
        // A comment line (result 0) adds no files, but any session lines it produced have still
        // been forwarded.
        if (parsed)
            AddMatchingFiles(context, lineContext.runParameters.inputSpec, lineContext.runParameters.policyFile,
                             steeringLine);
        // Resetting after every line keeps one line's qualifiers from carrying over into the next.
        lineContext.ResetRunParameters();
    }
    file.CloseAll();
    return true;
}

}  // namespace

bool ExpandFileSpecs(bool steeringFile, const TextString& steeringFileName, const TextString& fileSpec,
                     const TextString& policyFileName, Context& context, bool splitOnBlanks) {
    if (steeringFile) return ExpandSteeringFile(steeringFileName, context);

    const std::string spec = fileSpec.str();
    const TextString noSteeringLine;
    // An example: /data/"a b.txt" "c.txt" splits into "/data/", "a b.txt", " ", "c.txt" and "".
    // The odd fields give /data/a b.txt and /data/c.txt, and the text between quoted parts is
    // dropped. An unclosed quote, as in x"a, still gives xa.
    if (spec.find('"') != std::string::npos) {
        // Fields between double quotes alternate: unquoted, quoted, unquoted...
        std::vector<std::string> fields;
        size_t start = 0;
        for (;;) {
            const size_t quote = spec.find('"', start);
            fields.push_back(spec.substr(start, quote == std::string::npos ? std::string::npos : quote - start));
            if (quote == std::string::npos) break;
            start = quote + 1;
        }
        for (size_t i = 1; i < fields.size(); i += 2)
            AddMatchingFiles(context, TextString(std::string_view(fields[0] + fields[i])), policyFileName,
                             noSteeringLine);
    } else if (splitOnBlanks && spec.find(' ') != std::string::npos) {
        size_t start = 0;
        // Runs of blanks give empty pieces, which the end > start test skips.
        while (start < spec.size()) {
            size_t end = spec.find(' ', start);
            if (end == std::string::npos) end = spec.size();
            if (end > start)
                AddMatchingFiles(context, TextString(std::string_view(spec).substr(start, end - start)),
                                 policyFileName, noSteeringLine);
            start = end + 1;
        }
    } else {
        AddMatchingFiles(context, fileSpec, policyFileName, noSteeringLine);
    }
    return true;
}

void AddMatchingFiles(Context& context, const TextString& fileSpec, const TextString& policyFileName,
                      const TextString& steeringLine) {
    if (fileSpec.IsEmpty()) return;
    TextString match;
    // Index 0 asks for the first match; the loop below asks for 1, 2 and so on until an empty name
    // comes back.
    GetMatchingFileName(&context.sink, fileSpec, 0, &match);
    if (match.IsEmpty()) return;
    // A match that is not a regular file goes on to be refused, by name, when
    // it is opened for converting.
    if (const OpenedForReading check = OpenRegularFileForReading(match.buffer); !check.stream && !check.notRegular) {
        TextString message("Can't find or open ");
        message.Append(fileSpec);
        AppendReason(message, check.reason);
        context.LogSessionLine(MessageClass::kError, message);
        return;
    }
    for (int index = 1; !match.IsEmpty(); ++index) {
        TextString directory, name, extension;
        SplitPath(match, &directory, &name, &extension);
        const TextString namepart = name + extension;
        // Entries named "." or ".." are skipped, but the index still advances past them.
        if (!(namepart.Matches(".", 1, 0) || namepart.Matches("..", 1, 0))) {
            context.inputFiles.Add(match.buffer);
            context.policyFiles.Add(policyFileName.buffer);
            context.steeringLines.Add(steeringLine.buffer);
        }
        GetMatchingFileName(&context.sink, fileSpec, index, &match);
    }
}

bool NamesCsvFile(const TextString& path) {
    TextString directory, name, extension;
    SplitPath(path, &directory, &name, &extension);
    return extension == ".csv";
}
