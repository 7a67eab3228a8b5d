/*
 * Writes the lines of a named fragment definition, found in the context's define list, either to
 * an open output document or, when no document is given, onto the end of a text. Each line is
 * reset, given the fragment's text and positions, and has its inline tags expanded before it is
 * written. A fragment with lines that goes to a document first closes the open paragraph and
 * returns to indent level 0. Returns 1 once the fragment is found, and 0 when it is not or the
 * call is invalid.
 */
#include "output/html_output_html_fragment.h"

#include "analysis/analysed_line.h"
#include "analysis/fragment_variables.h"
#include "context/context.h"
#include "output/output_document.h"
#include "output/paragraphs.h"
#include "policies/fc.h"

int HTML_OutputHTMLFragment(FC* policies, OutputDocument* document, const char* name, const SourcePosition& position,
                            int scope, int searchForward, TextString* out) {
    if (!policies) return 0;
    // One of the two destinations is needed. When both are given, the document is written and
    // `out` is left alone.
    if (!document && !out) {
        policies->ReportMessage(MessageClass::kProgramError, "Invalid call to HTML_OutputHTMLFragment",
                                kLevelAlways);
        return 0;
    }
    if (document && !document->IsOpen()) {
        policies->ReportMessage(MessageClass::kProgramError, "File not open in HTML_OutputHTMLFragment!",
                                kLevelAlways);
        return 0;
    }
    Context* context = policies->context;
    if (!context || !name) return 0;

    const DefineList& defines = context->documentState.defines;
    const TextString fragmentName(name);
    int index = -1;
    // The definition at or before `position` comes first; one after it is looked for only when
    // `searchForward` is set. Either lookup fills `index`, which is also the first part of each
    // written line's position.
    if (!defines.FindPreviousDefinition(kDefinitionFragment, fragmentName, position, scope, &index, true) &&
        !(searchForward &&
          defines.FindNextDefinition(kDefinitionFragment, fragmentName, position, scope, &index, true)))
        return 0;
    const DefinitionEntry* fragment = defines.GetAt(index);
    if (!fragment) return 0;

    if (fragment->lines.count > 0 && document) {
        HTML_EndPara(document, policies, "HTML_OutputHTMLFragment");
        HTML_ChangeIndentLevel(document, 0, policies);
    }
    // One line object per call: a fragment variable may expand another
    // fragment (LINERULE writes HORIZONTAL_RULE) while this one is written.
    AnalysedLine line;
    TextString text;
    for (int i = 0; i < fragment->lines.count; ++i) {
        line.Reset(0);
        line.SetText(fragment->lines.TextAt(i));
        // The line's own positions; the trackers stay where the output is.
        line.position = SourcePosition(index, 2 + i);
        line.originPosition = position;
        ExpandInlineTags(*policies, line, position);
        if (document) {
            text = line;
            document->WriteLine(policies, document, &text, 0);
        } else {
            out->Append(line);
            out->AppendChar('\n');
        }
    }
    return 1;
}
