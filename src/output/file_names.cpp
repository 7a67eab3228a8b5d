// File names and queued source lines of one conversion.
#include "output/file_names.h"

#include "analysis/inline_tag_args.h"
#include "context/context.h"
#include "context/wrapped_text_file.h"
#include "foundation/message_reporter.h"
#include "foundation/text_file.h"
#include "foundation/text_line.h"
#include "foundation/utilities.h"
#include "platform/file_status.h"
#include "policies/fc.h"
#include "policies/output_formats.h"

namespace {

// A null out pointer is skipped, so callers may pass null for any result they do not want.
void Clear(TextString* text) {
    if (text) text->MakeEmpty();
}

// Same null rule as Clear: a null out pointer is left alone and the value is dropped.
void Set(TextString* out, const TextString& value) {
    if (out) *out = value;
}

// A null pointer counts as empty, so the test reports that the name still needs making; the Set
// that follows then writes nothing.
bool IsEmpty(const TextString* text) { return !text || text->IsEmpty(); }

// No separator is put between the parts: "out/", "guide" and ".lis" give "out/guide.lis".
TextString Joined(const TextString& directory, const TextString& name, const char* extension) {
    TextString text(directory);
    text.Append(name);
    text.Append(extension);
    return text;
}

// The directive keyword spelled with the current "Directive delimiter".
TextString Directive(FC* policies, const char* keyword) {
    // With an empty delimiter the result is the bare keyword.
    TextString text(policies->GetText(Pol::DirectiveDelimiter));
    text.Append(keyword);
    return text;
}

// Whether `path` names an existing file that is neither a regular file nor
// a folder: a character device takes the output where it stands, and a
// FIFO, socket or block device is refused there, under its own name.
bool NamesSpecialFile(const TextString& path) {
    const FileKind kind = KindOfFile(path.str());
    return kind != FileKind::kMissing && kind != FileKind::kRegular && kind != FileKind::kDirectory;
}

// `name` resolved against `directory`; the name itself when there is no
// directory.
TextString Resolved(const TextString& directory, const TextString& name) {
    if (directory.IsEmpty()) return name;
    TextString path;
    ResolveRelativePath(directory, name, &path);
    return path;
}

// Opens `name` for reading on the reader's stack: first against the input
// directory, then against the context's fragments folder.
bool OpenBesideInput(FC* policies, TextFile& reader, const TextString& name) {
    // The input directory is tried first, and a name found there is not looked for in the
    // fragments folder.
    if (reader.OpenForRead(Resolved(policies->GetText(Pol::InputDirectory), name).buffer)) return true;
    Context* context = policies->context;
    // The second try happens only when a context exists and names a fragments folder.
    if (context && !context->fragmentsFolder.IsEmpty())
        return reader.OpenForRead(Resolved(context->fragmentsFolder, name).buffer);
    return false;
}

// The n-th blank-separated word of the text (from 1), without enclosing
// double quotes.
TextString Word(const TextString& text, int n) {
    // Words are runs of characters other than blank or tab, counted from 1. An n of 0 or less
    // never matches, so the scan runs to the end and returns empty, as it does when the text has
    // fewer than n words. Example: in *INCLUDE "a.txt", word 2 is a.txt.
    int position = 0;
    for (int index = 1;; ++index) {
        while (position < text.length && IsBlankOrTab(text.buffer[position])) ++position;
        if (position >= text.length) return TextString();
        int end = position;
        while (end < text.length && !IsBlankOrTab(text.buffer[end])) ++end;
        if (index == n) {
            TextString word;
            word.AssignSubstring(text.buffer, position, end - position);
            // Quotes are stripped only when they enclose the one word. A lone quote (length 1) is
            // kept, and a quoted name holding blanks was already split into several words.
            if (word.length >= 2 && word.buffer[0] == '"' && word.buffer[word.length - 1] == '"')
                word.SubString(1, word.length - 2);
            return word;
        }
        position = end;
    }
}

// Number of occurrences of `text` in `line` that begin at or before `last`.
int CountOccurrences(const TextString& line, const TextString& text, int last) {
    // An empty text would match at every position, so it counts as zero.
    if (text.IsEmpty()) return 0;
    int count = 0;
    int position = 0;
    // Find writes the match into position, and the loop stops at the first match past last.
    // Stepping on by one lets matches overlap: "aaa" holds "aa" at 0 and at 1. Example: "ab ab ab"
    // with "ab" and last 3 matches at 0 and 3, then 6 is past last, so the count is 2.
    while (line.Find(position, text.buffer, &position, 1) && position <= last) {
        ++count;
        ++position;
    }
    return count;
}

// The text without its "<...>" markup.
TextString WithoutMarkup(const TextString& text) {
    TextString plain;
    // depth counts unclosed '<', so "<b>Go</b> now" gives "Go now". A '>' with no open '<' is kept
    // as text, and an unclosed '<' drops everything after it.
    int depth = 0;
    for (int i = 0; i < text.length; ++i) {
        const char c = text.buffer[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>' && depth > 0) {
            --depth;
        } else if (depth == 0) {
            plain.AppendChar(c);
        }
    }
    return plain;
}

// An anchor start: "<a" (any case) followed by a blank, a tab or ">", so
// that "<abbr>" and "<address>" are not taken.
bool FindAnchorStart(const TextString& text, int from, int* position) {
    int at = from;
    while (text.Find(at, "<a", &at, 0)) {
        const char next = text.At(at + 2);
        if (next == ' ' || next == '\t' || next == '>') {
            *position = at;
            return true;
        }
        // Stepping one past a rejected "<a" (as in "<abbr>") keeps the search from finding it
        // again.
        ++at;
    }
    return false;
}

}  // namespace

// Each non-null out parameter is filled. The directory is chosen last-wins: the input's own
// directory, then the run's output directory, then the alternative output directory when its
// switch is on, then the directory part of outputPath. The name and extension follow the same
// rule, and the parts of outputPath override everything. The int parameter is not used.
void MakeOutputFileNames(const TextString& inputPath, const TextString& outputPath, FC* policies, int,
                         TextString* inputDirectory, TextString* outputDirectory, TextString* outputName,
                         TextString* extension, TextString* listingName, TextString* secondListingName,
                         TextString* statisticsName) {
    Context* context = policies ? policies->context : nullptr;
    TextString directory, name, inputExtension;
    SplitPath(inputPath, &directory, &name, &inputExtension);
    Set(inputDirectory, directory);

    TextString outDirectory(directory);
    if (context && !context->runParameters.outputDirectory.IsEmpty())
        outDirectory = context->runParameters.outputDirectory;
    if (context && context->alternativeOutputSwitch && !context->alternativeOutputDirectory.IsEmpty())
        outDirectory = context->alternativeOutputDirectory;

    // A name already in outputName wins. Otherwise an input path matching "in.asc" gives "out",
    // then a run-parameter name other than "*" is taken, and failing both the input's base name is
    // used.
    TextString outName = outputName ? *outputName : TextString();
    if (outName.IsEmpty()) {
        const TextString& given = context ? context->runParameters.outputName : TextString();
        if (inputPath.Matches("in.asc", 0, 0))
            outName = "out";
        else if (!given.IsEmpty() && !(given == "*"))
            outName = given;
        else
            outName = name;
    }

    const bool diagnostics = policies && policies->IsOn(Pol::GenerateDiagnosticsFiles);
    const bool shortExtensions = context && context->shortExtensions;
    const bool listing = context && context->listingSwitch;
    // The listing names are built from the input's base name and from the directory chosen before
    // outputPath applies, not from the final output name. The second listing name is overwritten
    // whenever the first is made, even when the caller had set it.
    if (IsEmpty(listingName) && (listing || (context && context->secondListingSwitch) || diagnostics)) {
        Set(listingName, Joined(outDirectory, name, shortExtensions ? ".ls1" : ".lis1"));
        Set(secondListingName, Joined(outDirectory, name, ".lis"));
    }
    // Statistics are named for a listing or for diagnostics, but not for the second listing switch
    // alone.
    if (IsEmpty(statisticsName) && (listing || diagnostics))
        Set(statisticsName, Joined(outDirectory, name, shortExtensions ? ".sts" : ".stats"));

    TextString outExtension = extension ? *extension : TextString();
    if (context) {
        // An explicit run extension comes first, and failing that the extension of the output
        // specification. A ".*" from either means the extension passed in is kept.
        TextString specExtension = context->runParameters.outputExtension;
        if (specExtension.IsEmpty() && !context->runParameters.outputSpec.IsEmpty())
            SplitOutputPath(context->runParameters.outputSpec, nullptr, nullptr, &specExtension);
        if (!specExtension.IsEmpty() && !(specExtension == ".*")) outExtension = specExtension;
    }

    TextString givenDirectory, givenName, givenExtension;
    SplitOutputPath(outputPath, &givenDirectory, &givenName, &givenExtension);
    if (!givenDirectory.IsEmpty()) outDirectory = givenDirectory;
    if (!givenName.IsEmpty()) outName = givenName;
    if (!givenExtension.IsEmpty()) outExtension = givenExtension;
    // With no extension given anywhere, ".html" is used.
    if (outExtension.IsEmpty()) outExtension = ".html";

    Set(outputDirectory, outDirectory);
    Set(outputName, outName);
    Set(extension, outExtension);
}

void SetContentsListMode(FC* policies) {
    if (!policies || !policies->context) return;
    Context* context = policies->context;
    Context::ContentsListMode& mode = context->contentsListMode;
    // The mode is rebuilt from zero on each call, so flags from an earlier call never linger.
    mode = Context::ContentsListMode{};
    const bool external = policies->IsOn(Pol::GenerateExternalContentsFile);
    // Using an existing contents list needs both policies, and it outranks adding one.
    if (policies->IsOn(Pol::ExpectContentsList) && policies->IsOn(Pol::UseExistingContentsList)) {
        mode.useExisting = 1;
    } else if (policies->IsOn(Pol::AddContentsList) || external) {
        // An external contents file wins over an in-document list. Inside the document, the list
        // gets its own page only when output is split (SplitLevel above 0) into at least two
        // files. Example: SplitLevel 2 with one output file still gives inDocument.
        if (external)
            mode.externalFile = 1;
        else if (policies->GetInt(Pol::SplitLevel) <= 0 || context->documentState.outputFiles.count < 2)
            mode.inDocument = 1;
        else
            mode.separatePage = 1;
    }
    // A contents-list directive in the file places the list where the directive stands and cancels
    // the in-document and separate-page choices. useExisting and externalFile are left as they
    // were.
    if (context->documentState.fileSwitches[DocumentState::kContentsListDirectiveSeen]) {
        mode.directiveSeen = 1;
        mode.atDirective = 1;
        mode.inDocument = 0;
        mode.separatePage = 0;
    }
}

void DefineDefaultFolioBlocks(FC* policies, WrappedTextFile* source) {
    if (!policies || !source) return;
    // Nothing is queued for RTF output: not the pre-formatted start, and not the fragments file.
    if (policies->context && policies->context->outputFormat == kOutputRTF) return;
    if (IsRuleSet(policies->ruleSetCode)) {
        const char* lines[] = {
            "*DEFINE_BLOCK DEFAULT_FOLIO_FOOTER",
            "[_[VARIABLE FOLIO_FOOTER_PAGE_NUMBER]_][_[QUAD C]_]",
            "*END_BLOCK",
            "*DEFINE_BLOCK DEFAULT_FOLIO_HR",
            "[_[LINERULE]_]",
            "*END_BLOCK",
            "*DEFINE_VARIABLE FOLIO_FORMAT_CODE,0",
            "*DEFINE_VARIABLE FOLIO_TEMPLATE,\"[Folio]\"",
            "*RESET_BLOCK PAGE_HEAD",
            "*RESET_BLOCK PAGHD",
            "[_[PAGE_MARKER]_]",
        };
        // A leading '*' stands for the directive prefix.
        for (const char* line : lines)
            source->AppendPending(line[0] == '*' ? Directive(policies, line + 1).buffer : line);
    }
    // This is queued after the folio definitions, so the BEGIN_PRE directive follows them in the
    // pending lines.
    if (policies->IsOn(Pol::PreserveFileStructureWithPre))
        source->AppendPending(Directive(policies, "BEGIN_PRE").buffer);
    // The fragments file's lines are queued last.
    if (!policies->GetText(Pol::FragmentsFile).IsEmpty()) LoadFragmentsFile(policies, source);
}

void LoadFragmentsFile(FC* policies, WrappedTextFile* source) {
    if (!policies || !source) return;
    const TextString fileName = policies->GetText(Pol::FragmentsFile);
    if (fileName.IsEmpty()) return;
    TextFile reader;
    // A refused file is reported by ReportRefusedFile alone. Any other failure gives a "Can't find
    // file" error with its reason.
    if (!OpenBesideInput(policies, reader, fileName)) {
        if (policies->ReportRefusedFile(reader)) return;
        TextString message("Can't find file ");
        message.Append(fileName);
        AppendReason(message, reader.openFailure);
        policies->ReportMessage(MessageClass::kError, message.buffer, kLevelAlways);
        return;
    }

    Context* context = policies->context;
    const TextString prefix = policies->GetText(Pol::DirectiveDelimiter);
    const TextString opensBlock[] = {Directive(policies, "DEFINE_HTML_FRAGMENT"),
                                     Directive(policies, "DEFINE_TEXT_FRAGMENT")};
    const TextString closesBlock[] = {Directive(policies, "END_BLOCK"), Directive(policies, "RESET_HTML_FRAGMENT"),
                                      Directive(policies, "RESET_TEXT_FRAGMENT")};
    const TextString include = Directive(policies, "INCLUDE");
    bool inBlock = false;
    TextString line;
    // Only fragment definitions are copied: the lines between an opening and a closing directive,
    // plus those directive lines themselves. Lines outside a definition are dropped.
    while (reader.ReadLine(line)) {
        // With an empty delimiter no line is taken as a directive.
        if (prefix.IsEmpty() || !line.StartsWith(prefix.buffer, 1)) {
            if (inBlock) source->AppendPending(line.buffer);
            continue;
        }
        bool known = false;
        for (const TextString& keyword : opensBlock)
            if (line.StartsWith(keyword.buffer, 0)) known = inBlock = true;
        // Closing keywords are checked only when no opening keyword matched, so a line either
        // opens a definition or closes one, never both.
        for (const TextString& keyword : closesBlock)
            if (!known && line.StartsWith(keyword.buffer, 0)) {
                known = true;
                inBlock = false;
            }
        if (known) {
            source->AppendPending(line.buffer);
            continue;
        }
        if (line.StartsWith(include.buffer, 0)) {
            // The included file is opened on the same reader, so the loop reads its lines next,
            // under the same block state.
            const TextString name = Word(line, 2);
            const bool opened = !name.IsEmpty() && OpenBesideInput(policies, reader, name);
            if (!opened && policies->ReportRefusedFile(reader)) {
                // reported as refused
            } else if (context && (context->documentState.outputPass || context->documentState.rtfOutput)) {
                TextString message = opened ? ClassedMessage(MessageClass::kInfo, "Opened include file \"")
                                            : ClassedMessage(MessageClass::kError, "Failed to open include file \"");
                message.Append(name);
                message.Append("\"");
                if (!opened) AppendReason(message, reader.openFailure);
                if (opened)
                    policies->ReportStatus(message.buffer);
                else
                    policies->ReportMessage(message.buffer, kLevelAlways);
            }
        } else {
            // Any other directive is reported as a tag error.
            TextString message("fragment file contains : ");
            message.Append(line);
            policies->ReportMessage(MessageClass::kTagError, message.buffer, kLevelAlways);
        }
        // An INCLUDE or unknown directive that stands inside a definition is still queued as one
        // of its lines.
        if (inBlock) source->AppendPending(line.buffer);
    }
    reader.CloseAll();
}

void GetTaggedFileDetails(FC* policies, TextString* directory, TextString* name, TextString* extension,
                          TextString* previousDirectory, TextString* previousName, TextString* previousExtension) {
    if (!policies) return;
    Context* context = policies->context;
    // This works only on the second pass. Otherwise the error goes into messageText and the
    // outputs are left untouched.
    if (!context || !context->documentState.secondPass) {
        policies->messageText =
            ClassedMessage(MessageClass::kProgramError, "GetTaggedFileDetails not called on contents pass");
        return;
    }
    // All six outputs are cleared first, so every later early return leaves them empty.
    for (TextString* out : {directory, name, extension, previousDirectory, previousName, previousExtension})
        Clear(out);

    const TagList& tags = context->documentState.tags;
    // Tags are looked up around the tracker's current position, with both FILENAME and NEWFILE
    // searched in each direction.
    const SourcePosition reference = context->pGetTracker()->position;
    const TextString fileNameTag("FILENAME"), newFileTag("NEWFILE");
    int fileBefore = -1, newBefore = -1, fileAfter = -1, newAfter = -1;
    tags.FindPrevious(fileNameTag, reference, &fileBefore, true);
    tags.FindPrevious(newFileTag, reference, &newBefore, true);
    tags.FindNext(fileNameTag, reference, &fileAfter, false);
    tags.FindNext(newFileTag, reference, &newAfter, false);
    auto lineOf = [&](int index) { return tags.GetAt(index)->position.line; };

    // The preceding tag is the later of the two before (FILENAME on a tie),
    // the following tag the earlier of the two after (NEWFILE on a tie).
    int preceding = fileBefore;
    if (newBefore >= 0 && (preceding < 0 || lineOf(newBefore) > lineOf(preceding))) preceding = newBefore;
    int following = newAfter;
    if (fileAfter >= 0 && (following < 0 || lineOf(fileAfter) < lineOf(following))) following = fileAfter;
    if (preceding < 0 && following < 0) return;

    auto distance = [&](int index) {
        const int difference = lineOf(index) - reference.line;
        return difference < 0 ? -difference : difference;
    };
    int nearest = preceding;
    if (following >= 0 && (preceding < 0 || distance(following) < distance(preceding))) nearest = following;

    auto parse = [&](int index, TextString& value) {
        if (TryGetTagString(*policies, tags.GetAt(index)->text, 1, value)) return true;
        policies->ReportMessage(MessageClass::kTagError, "Pailed to parse FILENAME tag", kLevelAlways);
        return false;
    };
    TextString value;
    bool useNearest = false;
    // A tag more than 9 lines away is not parsed. The message is set and the code falls through to
    // the preceding tag.
    if (distance(nearest) > 9) {
        policies->messageText = "Nearest FILENAME tag too far away";
    } else if (parse(nearest, value)) {
        // A value equal to the one last parsed is not used again, which sends a repeated tag to
        // the previous-file outputs. The remembered value is updated either way.
        useNearest = !(value == context->lastFileNameValue);
        context->lastFileNameValue = value;
    }
    if (useNearest && !value.IsEmpty()) {
        SplitPath(value, directory, name, extension);
        return;
    }
    // With no preceding tag there is nothing to put in the previous-file outputs.
    if (preceding < 0) {
        policies->ReportMessage(MessageClass::kInfo, "Failed to get filename from FILENAME tag", kLevelWarning);
        return;
    }
    TextString previous;
    // The preceding tag may be the same as the nearest one, in which case it is parsed a second
    // time here.
    if (parse(preceding, previous)) SplitPath(previous, previousDirectory, previousName, previousExtension);
}

// Every complete anchor is removed from the line, its inner text is kept, and the result is
// written to out. The opening tag survives only in the link definition.
void AddAnchorsToLinkDictionary(FC* policies, const TextLine* line, TextString* out) {
    if (!out) return;
    out->MakeEmpty();
    if (!line) return;
    TextString text(*line);
    Context* context = policies ? policies->context : nullptr;
    // Link definitions are recorded only on the output pass or for RTF output; on other passes the
    // anchors are still stripped.
    const bool recording = context && (context->documentState.outputPass || context->documentState.rtfOutput);

    int from = 0;
    int start = -1;
    while (FindAnchorStart(text, from, &start)) {
        int close = -1, end = -1;
        // An anchor with no closing '>' or no "</a>" after it stops the scan, leaving that anchor
        // and every later one in the text.
        if (!text.FindChar(start, '>', &close, 1) || !text.Find(close, "</a>", &end, 0)) break;
        TextString openingTag, anchorText;
        openingTag.AssignSubstring(text.buffer, start, close + 1 - start);
        anchorText.AssignSubstring(text.buffer, close + 1, end - close - 1);
        // Cut "</a>" first, so that the opening tag's position stays valid.
        TextString rest;
        rest.AssignSubstring(text.buffer, end + 4, text.length - end - 4);
        text.SubString(0, end);
        text.Append(rest);
        // close lies before end, so it still marks the same place after "</a>" was cut.
        rest.AssignSubstring(text.buffer, close + 1, text.length - close - 1);
        text.SubString(0, start);
        text.Append(rest);

        if (recording) {
            // The inner text now begins at start, so the count includes this anchor. Example: "see
            // <a href=x>docs</a> and docs" becomes "see docs and docs", where "docs" starts at or
            // before 4 only once, so occurrence is 1.
            const int occurrence = CountOccurrences(text, anchorText, start);
            const TextString plain = WithoutMarkup(anchorText);
            policies->AddLinkDefinition(plain.buffer, plain.buffer, nullptr, openingTag.buffer, occurrence, start);
        }
        // The scan resumes at the anchor text, so an anchor inside that text is also found.
        from = start;
    }
    *out = text;
}

// out must be non-null. The result is a directory, name and extension joined together, each taken
// from the output specification unless that part is absent or a wildcard.
void ApplyOutputSpecification(FC* policies, const TextString& defaultDirectory, const TextString& defaultName,
                              const TextString& defaultExtension, TextString* out) {
    TextString specDirectory, specName, specExtension;
    const TextString spec =
        (policies && policies->context) ? policies->context->runParameters.outputSpec : TextString();
    // A special file such as a device is used as the whole output path, with no defaults added.
    if (!spec.IsEmpty() && NamesSpecialFile(spec)) {
        *out = spec;
        return;
    }
    if (!spec.IsEmpty()) {
        SplitOutputPath(spec, &specDirectory, &specName, &specExtension);
        int position = 0;
        // A "[*]" anywhere in the directory discards the whole directory part, and a ".*" anywhere
        // in the extension does the same for the extension. Example: name "*" with extension
        // ".rtf" and default name "guide" gives the default directory followed by "guide.rtf".
        if (specDirectory.Find(0, "[*]", &position, 1)) specDirectory.MakeEmpty();
        if (specName == "*") specName.MakeEmpty();
        if (specExtension.Find(0, ".*", &position, 1)) specExtension.MakeEmpty();
    }
    out->Assign(specDirectory.IsEmpty() ? defaultDirectory.buffer : specDirectory.buffer);
    out->Append(specName.IsEmpty() ? defaultName : specName);
    out->Append(specExtension.IsEmpty() ? defaultExtension : specExtension);
}
