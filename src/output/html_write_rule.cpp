/*
 * Writes one rule line of markup to an open HTML document, wrapped in the current font markup and
 * indented to the context's current indent level. A closed or missing document is reported as a
 * program error and nothing is written.
 */
#include "output/html_write_rule.h"

#include "context/context.h"
#include "output/html_change_font.h"
#include "output/output_document.h"
#include "output/paragraphs.h"
#include "policies/fc.h"

void HTML_WriteRule(FC* policies, OutputDocument* document, int mode, const TextString& ruleMarkup) {
    // Without policies or a context there is nowhere to report to, so it returns silently.
    if (!policies || !policies->context) return;
    if (!document || !document->IsOpen()) {
        policies->ReportMessage(MessageClass::kProgramError, "File not open in HTML_WriteRule!", kLevelAlways);
        return;
    }
    TextString line(ruleMarkup);
    HTML_WrapWithFontMarkup(policies, document, mode, &line);
    HTML_IndentSource(policies, policies->context->documentState.currentIndentLevel, &line);
    document->WriteLine(policies, document, &line, 0);
}
