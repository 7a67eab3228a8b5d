/*
 * Writes the fixed start and end of each HTML output page around the converted text.
 * HTML_StartDocument writes the DOCTYPE and the head (title, base, style sheet, icon, META tags,
 * charset, frame script, head script). It then hands the BODY tag to the block list, opens
 * whole-document indentation and centring, and inserts the page header and top navigation bar.
 * HTML_EndDocument undoes this in reverse order: bottom bar, footer, </CENTER>, the indentation
 * end tag, then closing open blocks through BODY before </HTML>. Both report and return 0 on a
 * document that is not open, and each marks the context's code location as writing output while it
 * runs.
 */
#include "output/html_document.h"

#include <cstdio>
#include <cstring>

#include "analysis/analysed_line.h"
#include "context/block_list.h"
#include "context/code_locations.h"
#include "context/context.h"
#include "foundation/utilities.h"
#include "output/html_output_html_fragment.h"
#include "output/html_output_navigation_bar.h"
#include "output/html_write_style_sheet.h"
#include "output/insert_include_file.h"
#include "output/markup/colours.h"
#include "output/markup/escaping.h"
#include "output/markup/navigation.h"
#include "output/output_document.h"
#include "output/paragraphs.h"
#include "policies/fc.h"
#include "policies/policy_value.h"

namespace {

// The maker's web site, named by the Generator META line.
constexpr const char* kMakerWebHost = "www.morvane.example";

// A null document counts as not open, so the two entry points report an error instead of
// dereferencing it.
bool IsOpenDocument(OutputDocument* document) { return document && document->IsOpen(); }

// One line, unwrapped.
void WriteText(FC* set, OutputDocument* document, const TextString& text) {
    document->WriteText(set, document, text.buffer);
}

// One line, word-wrapped.
void WriteWrapped(FC* set, OutputDocument* document, TextString text) {
    // The text is taken by value, so WriteLine gets a pointer to a local copy, never to the
    // caller's string.
    document->WriteLine(set, document, &text, 0);
}

// True for either of the two encoding names. The result adds a right-aligned DIV after the BODY
// tag, and an extra </DIV> when the body is closed without a BODY block.
bool IsRightToLeft(FC* set) {
    const TextString& encoding = set->GetText(Pol::CharacterEncoding);
    return encoding.Matches("windows-1256", 0, 0) || encoding.Matches("iso-8859-8", 0, 0);
}

// The lengths must agree before Matches is asked, so "page" and "page2" (4 and 5 characters) are
// unequal whatever Matches makes of the shorter one.
bool EqualNoCase(const TextString& a, const TextString& b) {
    return a.length == b.length && a.Matches(b.buffer, 0, 0);
}

// Used as the lookup point for fragments when no analysed line is given.
SourcePosition CurrentPosition(FC* set) { return set->context->pGetTracker()->position; }

bool IsFragmentDefined(FC* set, const char* name, const SourcePosition& position) {
    int index = -1;
    // Only whether a definition exists matters; the index it finds is discarded.
    return set->context->documentState.defines.FindPreviousDefinition(kDefinitionFragment, TextString(name),
                                                                      position, 0, &index, true);
}

// Writes the fragment when it is defined; false when it is not.
bool OutputFragment(FC* set, OutputDocument* document, const char* name, const SourcePosition& position) {
    // Checked first so that callers can fall back, to the plain bar or the built-in bar, when the
    // fragment is missing.
    if (!IsFragmentDefined(set, name, position)) return false;
    HTML_OutputHTMLFragment(set, document, name, position, 0, 0, nullptr);
    return true;
}

// `name` resolved against the "Input directory" policy.
TextString ResolveAgainstInputDirectory(FC* set, const TextString& name) {
    TextString base(set->GetText(Pol::InputDirectory));
    // An empty input directory leaves the name as given; otherwise the last character is read only
    // after this check.
    if (base.IsEmpty()) return name;
    const char last = base.buffer[base.length - 1];
    // The base gets a trailing separator so it is treated as a directory, e.g. "in" becomes "in/"
    // before "head.htm" is resolved against it.
    if (last != '/' && last != '\\') base.AppendChar('/');
    TextString resolved;
    ResolveRelativePath(base, name, &resolved);
    return resolved;
}

// A page header or footer: a fragment marker ("*NAME*": exactly two "*") is
// written as that fragment, anything else is an include file.
void InsertPageText(FC* set, OutputDocument* document, const TextString& text) {
    if (text.IsEmpty()) return;
    // Text with one or three '*' is not a marker and goes to the include-file path below.
    if (text.CountChar('*') == 2) {
        TextString name(text);
        // The '*' characters are stripped, e.g. "*HTML_HEADER*" gives "HTML_HEADER".
        name.RemoveChar(0, '*', 0);
        // An undefined fragment writes nothing here; there is no fall back to an include file.
        OutputFragment(set, document, name.buffer, SourcePosition());
        return;
    }
    InsertIncludeFile(document, ResolveAgainstInputDirectory(set, text), set);
}

// The top or bottom navigation bar: a NAVBAR fragment when one is defined,
// else the built-in bar.  `namesLine` gives the contents link its heading
// anchor; the fragment is looked up at `line`, or at the current position.
void WriteNavigationBar(FC* set, OutputDocument* document, AnalysedLine* namesLine, AnalysedLine* line,
                        const PageEndOptions& options, bool top, const TextString& barFileName) {
    Context* context = set->context;
    // No bar is written unless the options and policy allow it, split level is positive and there
    // is more than one output file, since a single page has nothing to link to.
    if (!options.navigationBar || !set->IsOn(Pol::AddNavigationBar) || set->GetInt(Pol::SplitLevel) <= 0 ||
        context->documentState.outputFiles.count <= 1)
        return;
    TextString next, current, previous, first, contentsLink;
    int index = kLookUpNavigationFile;
    // Fills the next, current, previous and first file names and the contents link for the page at
    // namesLine.
    GetNavigationFileNames(set, TextString(), namesLine, index, next, current, previous, first, contentsLink);

    const char* plain = top ? "NAVBAR_TOP" : "NAVBAR_BOTTOM";
    const char* variant = nullptr;
    // A page whose previous name is its own is the first page; one whose next name is its own is
    // the last, and each gets its own fragment variant.
    if (EqualNoCase(current, previous))
        variant = top ? "NAVBAR_TOP_FIRST" : "NAVBAR_BOTTOM_FIRST";
    else if (EqualNoCase(current, next))
        variant = top ? "NAVBAR_TOP_LAST" : "NAVBAR_BOTTOM_LAST";

    const SourcePosition position = line ? line->position : CurrentPosition(set);
    // The order of preference is the first or last variant, then the plain top or bottom fragment,
    // then the built-in bar.
    if (variant && OutputFragment(set, document, variant, position)) return;
    if (OutputFragment(set, document, plain, position)) return;
    HTML_OutputNavigationBar(document, barFileName, nullptr, set, top ? 0 : 1, top ? 1 : 0);
}

// The whole-document indentation tags, "UL DUMMY" being written as "UL".
TextString IndentationTag(FC* set, bool closing) {
    TextString tag(closing ? "</" : "<");
    tag.Append(closing ? set->indentClose : set->indentOpen);
    tag.Append(">");
    // Example: with indentOpen "UL DUMMY" the tag is "<UL DUMMY>", and with code -1 it becomes
    // "<UL>".
    if (set->GetInt(Pol::IndentationMarkupCode) == -1) tag.Replace("UL DUMMY", "UL", 0, 1);
    return tag;
}

// Runs the in-line tags of a head text (kind 6) and returns the result.
TextString ExecuteHeadTextTags(FC* set, OutputDocument* document, const TextString& text) {
    // Without a document no tags are run and the text comes back unchanged.
    if (!document) return text;
    // The text is wrapped in a temporary AnalysedLine because ExecuteLineTags works on lines.
    AnalysedLine line;
    line.SetText(text.buffer);
    TextString messages;
    int level = -1;
    document->ExecuteLineTags(6, document, &line, set, &messages, &level);
    // Messages from the tags are reported at the level they returned, or always when that level is
    // not positive.
    if (!messages.IsEmpty()) set->ReportMessage(messages.buffer, level > 0 ? level : kLevelAlways);
    TextString result(static_cast<const TextString&>(line));
    // The line lives only in this function, so it is handed to the context's ForgetLine before it
    // goes out of scope.
    if (set->context) set->context->ForgetLine(&line);
    return result;
}

// An attribute value between double quotes, in the page's encoding and
// escaped.
TextString Quoted(FC* set, const TextString& value) {
    TextString text(value);
    // Encoded for the page first, then escaped with attribute set, so any '"' becomes &quot; and
    // cannot end the value: a"b gives "a&quot;b".
    HTML_WriteValueForPage(set, text);
    HTML_EscapeHeadText(&text, true);
    return TextString("\"") + text + "\"";
}

// A META content between single quotes (it holds a double quote), escaped:
// the single quotes it holds written as references, so that no value ends
// its attribute early.
TextString SingleQuoted(FC* set, const TextString& value) {
    TextString text(value);
    HTML_WriteValueForPage(set, text);
    // Escaped as non-attribute text, so the double quote stays as it is and '>' becomes &gt;.
    HTML_EscapeHeadText(&text, false);
    // Replaced after escaping, so the '&' of "&#39;" is not escaped again: it's "x" gives
    // 'it&#39;s "x"'.
    text.Replace("'", "&#39;", 0, 1);
    return TextString("'") + text + "'";
}

// A user META tag belongs to every output file: the output-file list keeps no
// source ranges to restrict it to the file that holds it.  Its name and
// content are escaped as attribute values.
void WriteUserMetaTags(FC* set, OutputDocument* document) {
    for (const MetaTagEntry& tag : set->context->documentState.metaTags) {
        int at = -1;
        // A content holding a double quote is wrapped in single quotes, any other in double
        // quotes; the name is always double-quoted.
        const bool doubleQuote = tag.content.FindChar(0, '"', &at, 1);
        TextString line("  <META NAME=");
        line.Append(Quoted(set, tag.name));
        line.Append(" CONTENT=");
        line.Append(doubleQuote ? SingleQuoted(set, tag.content) : Quoted(set, tag.content));
        line.Append(">");
        WriteWrapped(set, document, line);
    }
}

// The frame page's address inside the script's quoted strings: a quote, a
// backslash, an angle bracket or a control character (which could end a
// string or the script) is written as its percent escape, as an address
// allows.
TextString ScriptAddress(const TextString& address) {
    TextString out;
    for (int i = 0; i < address.length; ++i) {
        const unsigned char c = static_cast<unsigned char>(address.buffer[i]);
        // '%' is escaped as well, so that a percent sign already in the name keeps its meaning:
        // a'b gives a%27b, and a%b gives a%25b.
        if (c < 0x20 || c == 0x7F || std::strchr("'\"\\<>%", static_cast<char>(c))) {
            // Four bytes hold '%', two hex digits and the terminator; an unsigned char never needs
            // more than two digits.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out.Append(escape);
        } else {
            out.AppendChar(static_cast<char>(c));
        }
    }
    return out;
}

void WriteFrameScript(FC* set, OutputDocument* document) {
    Context* context = set->context;
    TextString framePage;
    const TextString& pattern = set->GetText(Pol::OutputFrameName);
    if (pattern.IsEmpty()) {
        // With no pattern the frame page is the root name plus "_frame" and the extension, e.g.
        // "report" and ".html" give "report_frame.html".
        framePage = context->fileNameRoot + "_frame" + set->names.outputExtension;
    } else {
        framePage = pattern;
        // A pattern's '*' is replaced by the root name, and the .htm switch applies only to a
        // pattern.
        framePage.Replace("*", context->fileNameRoot.buffer, 0, 1);
        if (set->IsOn(Pol::UseHTMExtension)) framePage.Replace(".html", ".htm", 0, 1);
    }
    WriteText(set, document, "<SCRIPT LANGUAGE=\"JavaScript\">");
    WriteText(set, document, "    <!--");
    // Only when the page is not inside a frameset does the script, after 2000 ms, load the frame
    // page in its place.
    WriteText(set, document, "       if (parent.frames.length == 0)");
    WriteText(set, document,
              TextString("\t  window.setTimeout('location.href=\"") + ScriptAddress(framePage) + "\"',2000);");
    WriteText(set, document, "    //-->");
    WriteText(set, document, "  </SCRIPT>");
}

// Everything between "<HTML>" and "</HEAD>".
void WriteHead(OutputDocument* document, const TextString& title, const TextString& styleSheet,
               const TextString& baseURL, const TextString& keywords, const TextString& description,
               const TextString& scriptFile, FC* set, const PageEndOptions& options) {
    Context* context = set->context;
    // Code 0 writes both the generator comment and the Generator META line, code 1 only the META
    // line, and higher codes neither.
    const int commentCode = set->GetInt(Pol::CommentGenerationCode);
    WriteText(set, document, "<HTML>");
    WriteText(set, document, "<HEAD>");
    WriteText(set, document, "");
    if (commentCode == 0) {
        TextString comment;
        HTML_GetGeneratorComment(set, &comment);
        WriteText(set, document, comment);
        WriteText(set, document, "");
    }
    TextString line;
    HTML_GetTitleText(set, document, options.directoryPage, title, &line);
    WriteText(set, document, line);

    if (!baseURL.IsEmpty()) WriteText(set, document, TextString("  <BASE HREF=") + Quoted(set, baseURL) + ">");
    if (!styleSheet.IsEmpty()) {
        line = TextString("  <LINK REL=\"StyleSheet\" HREF=") + Quoted(set, styleSheet);
        // The TYPE attribute is added only above version 1, the version HTML_GetDocTypeText writes
        // as HTML 3.2.
        if (set->GetInt(Pol::HTMLVersion) > 1) line.Append(" TYPE=\"text/css\"");
        line.Append(">");
        WriteText(set, document, line);
    }
    if (set->IsOn(Pol::CreateEmbeddedStyleSheet)) HTML_WriteStyleSheet(set, document);

    const TextString& directiveIcon = context->documentState.documentTexts[DocumentState::kDocumentShortcutIcon];
    // An icon given by a document directive wins over the policy's icon address.
    const TextString& icon = directiveIcon.IsEmpty() ? set->GetText(Pol::ShortcutIconURL) : directiveIcon;
    if (!icon.IsEmpty())
        WriteWrapped(set, document, TextString("  <LINK REL=\"SHORTCUT ICON\" HREF=") + Quoted(set, icon) + ">");

    if (!keywords.IsEmpty()) {
        WriteWrapped(set, document, "  <META NAME=\"Keywords\"");
        WriteWrapped(set, document, TextString("        CONTENT=") + Quoted(set, keywords) + ">");
    }
    if (!description.IsEmpty()) {
        // In the page's encoding before its tags add their own text.
        TextString value(description);
        // The description is put in the page's encoding before its tags run; Quoted escapes the
        // result afterwards.
        HTML_WriteValueForPage(set, value);
        const TextString text = ExecuteHeadTextTags(set, document, value);
        WriteWrapped(set, document, "  <META NAME=\"Description\"");
        WriteWrapped(set, document, TextString("        CONTENT=") + Quoted(set, text) + ">");
    }
    WriteUserMetaTags(set, document);
    if (commentCode <= 1)
        WriteText(set, document,
                  TextString("  <META NAME=\"Generator\" CONTENT=\"Morvane from ") + kMakerWebHost + "\">");
    // UTF-8 text without a declared charset is declared UTF-8; a declared
    // charset is written as a policy gives it, escaped as the value it is.
    const TextString encoding = HTML_DeclaredCharset(set);
    // Nothing is written when HTML_DeclaredCharset gives an empty name.
    if (!encoding.IsEmpty())
        WriteText(set, document,
                  TextString("  <META http-equiv=\"Content-Type\" content=\"text/html; charset=") +
                      HTML_EscapeAttribute(encoding) + "\">");
    // The redirect script needs both framing policies on.
    if (set->IsOn(Pol::PlaceDocumentInFrames) && set->IsOn(Pol::OnlyAllowFramedViewing))
        WriteFrameScript(set, document);

    // A HEAD_SCRIPT fragment wins; the script file is included only when no such fragment is
    // defined.
    if (!OutputFragment(set, document, "HEAD_SCRIPT", CurrentPosition(set)) && !scriptFile.IsEmpty())
        InsertIncludeFile(document, ResolveAgainstInputDirectory(set, scriptFile), set);

    WriteText(set, document, "");
    WriteText(set, document, "</HEAD>");
    WriteText(set, document, "");
}

// The font the body text starts with.
void SetDocumentFont(FC* set) {
    FontSpec& font = set->context->documentState.currentFont;
    if (set->IsSet(Pol::DefaultFont)) {
        TextString face;
        int bold = 0, italic = 0, size = 12;
        // A font spec that fails to parse leaves the current font as it was; 12 is only the
        // starting size handed to the parser.
        if (ParseFontSpec(face, bold, italic, size, set->GetText(Pol::DefaultFont).buffer)) {
            font.SetFaceName(face);
            font.SetBold(bold);
            font.SetItalic(italic);
            font.SetSize(size);
        }
    }
    if (set->IsSet(Pol::BaseFontSize))
        font.SetSize(set->GetInt(Pol::BaseFontSize) + set->GetInt(Pol::DeltaFontSize));
    // Marked as set whether or not any policy changed it.
    font.set = 1;
}

bool IsBodyOpen(const BlockList& blocks) {
    for (int i = 0; i < blocks.Count(); ++i)
        if (blocks.GetAt(i)->type == kBlockBody) return true;
    return false;
}

// The end tag of an open block: "</" and the name of its start tag.
TextString EndTagOf(const BlockEntry& block) {
    const TextString& tag = block.tagText;
    int start = -1;
    // A block text without '<' gives an empty end tag.
    if (!tag.FindChar(0, '<', &start, 1)) return TextString();
    int end = start + 1;
    while (end < tag.length && tag.buffer[end] != ' ' && tag.buffer[end] != '>' && tag.buffer[end] != '\n') ++end;
    TextString endTag("</");
    endTag.AppendBytes(tag.buffer + start + 1, end - start - 1);
    endTag.Append(">");
    return endTag;
}

// Closes the open blocks one at a time, innermost first, until the BODY block
// is closed.  Without a BODY block the end tag is written directly.
void CloseBody(FC* set, OutputDocument* document) {
    BlockList& blocks = set->context->documentState.blocks;
    if (!IsBodyOpen(blocks)) {
        // The </DIV> closes the right-aligned DIV that HTML_GetBodyTag writes for the same
        // encodings.
        TextString endTag(IsRightToLeft(set) ? "</DIV></BODY>" : "</BODY>");
        WriteWrapped(set, document, endTag);
        return;
    }
    // Each pass closes the innermost block, so inner blocks are ended before the body; the loop
    // stops once no BODY block is left.
    while (IsBodyOpen(blocks)) {
        const BlockEntry& innermost = *blocks.Innermost();
        // The BODY block is always closed as "</BODY>", whatever attributes its start tag holds.
        TextString endTag = innermost.type == kBlockBody ? TextString("</BODY>") : EndTagOf(innermost);
        blocks.Decrement(set, document, endTag);
    }
}

bool IsEntityReferenceAt(const TextString& text, int at) {
    int i = at + 1;
    // A numeric reference needs at least one digit and a closing ';': "&#38;" is a reference, and
    // "&#;" is not.
    if (i < text.length && text.buffer[i] == '#') {
        const int digits = ++i;
        while (i < text.length && IsAsciiDigit(static_cast<unsigned char>(text.buffer[i]))) ++i;
        return i > digits && i < text.length && text.buffer[i] == ';';
    }
    // A named reference starts with a letter, may go on with letters or digits, and must end in
    // ';': "&amp;" is one, while "& b" and a trailing "&x" are not.
    if (i >= text.length || !IsAsciiLetter(static_cast<unsigned char>(text.buffer[i]))) return false;
    while (i < text.length && (IsAsciiLetter(static_cast<unsigned char>(text.buffer[i])) ||
                               IsAsciiDigit(static_cast<unsigned char>(text.buffer[i]))))
        ++i;
    return i < text.length && text.buffer[i] == ';';
}

}  // namespace

void HTML_EscapeHeadText(TextString* text, bool attribute) {
    if (!text) return;
    TextString out;
    out.ReserveAbout(int64_t{text->length} + 16);
    for (int i = 0; i < text->length; ++i) {
        const char c = text->buffer[i];
        // An '&' that already starts a reference is kept, so text that is already escaped is not
        // escaped twice.
        if (c == '&' && !IsEntityReferenceAt(*text, i))
            out.Append("&amp;");
        else if (c == '<')
            out.Append("&lt;");
        else if (c == '>' && !attribute)
            out.Append("&gt;");
        else if (c == '"' && attribute)
            out.Append("&quot;");
        else
            out.AppendChar(c);
    }
    *text = out;
}

void HTML_GetDocTypeText(FC* set, TextString* out) {
    if (!out) return;
    out->MakeEmpty();
    // No DOCTYPE when head and body are omitted or for the kRuleSetSec rule set.
    if (!set || set->IsOn(Pol::OmitHeadAndBody) || set->ruleSetCode == kRuleSetSec) return;
    const int version = set->GetInt(Pol::HTMLVersion);
    if (version == 1) {
        out->Assign("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">");
        return;
    }
    // Any version other than 1 or 2 is reported once per call and written as 4.0 Transitional.
    if (version != 2)
        set->ReportMessage(MessageClass::kUnsupportedCase, "Unknown HTML version.  4.0 assumed", kLevelAlways);
    out->Assign(
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\" "
        "\"http://www.w3.org/TR/REC-html40/loose.dtd\">");
}

void HTML_GetGeneratorComment(FC* set, TextString* out) {
    if (!out) return;
    out->MakeEmpty();
    // The comment is empty unless the comment generation code is 0, so callers may write the
    // result without checking the code.
    if (!set || set->GetInt(Pol::CommentGenerationCode) != 0) return;
    out->Assign("  <!-- Converted by ");
    out->Append(set->generatorText);
    out->Append(" -->");
}

void HTML_GetTitleText(FC* set, OutputDocument* document, int directoryPage, const TextString& title,
                       TextString* out) {
    if (!out) return;
    out->MakeEmpty();
    if (!set) return;
    if (title.IsEmpty()) {
        // Without a title, a directory page gets a fixed title and any other page is named after
        // its input file.
        if (directoryPage) {
            out->Assign("<TITLE>Directory Index</TITLE>");
            return;
        }
        TextString name(set->context ? set->context->documentState.inputFileName : TextString());
        HTML_EscapeHeadText(&name, false);
        // The name is UTF-8 text; a page of 8-bit text shows it through
        // character references.
        if (!IsUtf8Text(set)) HTML_WriteCharacterReferences(name);
        out->Assign("<TITLE>Converted from table \"");
        out->Append(name);
        out->Append("\"</TITLE>");
        return;
    }
    TextString value(title);
    // A given title follows the description's order: page encoding, then its in-line tags, then
    // escaping as non-attribute text.
    HTML_WriteValueForPage(set, value);
    TextString text = ExecuteHeadTextTags(set, document, value);
    HTML_EscapeHeadText(&text, false);
    out->Assign("  <TITLE>");
    out->Append(text);
    out->Append("</TITLE>");
}

void HTML_GetBodyTag(FC* set, TextString* out) {
    if (!out) return;
    out->Assign("<BODY");
    if (!set) {
        out->Append(">");
        return;
    }
    // A colour that may not be written is left out (a background then
    // stays white).
    auto colour = [&](const char* name, Pol id) {
        const int before = out->length;
        AppendHTMLColourAttribute(*out, name, set->GetText(id));
        // Reports whether the attribute was written, by whether the tag grew.
        return out->length != before;
    };
    // With all colour markup suppressed, no colour attributes are written, not even the white
    // background.
    if (!set->IsOn(Pol::SuppressAllColourMarkup)) {
        colour("TEXT", Pol::TextColour);
        colour("LINK", Pol::UnvisitedLinkColour);
        colour("VLINK", Pol::VisitedLinkColour);
        colour("ALINK", Pol::ActiveLinkColour);
        // White is written only when the background colour attribute was not written.
        if (!colour("BGCOLOR", Pol::BackgroundColour)) out->Append(" BGCOLOR=\"white\"");
    }
    const TextString& image = set->GetText(Pol::BackgroundImage);
    if (!image.IsEmpty()) {
        out->Append(" BACKGROUND=");
        out->Append(Quoted(set, image));
    }
    out->Append(">");
    // The DIV goes on a new line of the same text, so it becomes part of the block that holds the
    // BODY tag.
    if (IsRightToLeft(set)) out->Append("\n<DIV ALIGN=\"RIGHT\">");
}

void HTML_GetFrameFragments(FC* set, TextString* headerFrame, TextString* footerFrame, TextString* mainHeader,
                            TextString* mainFooter) {
    // With any pointer null, nothing is written, not even the empty outputs.
    if (!set || !set->context || !headerFrame || !footerFrame || !mainHeader || !mainFooter) return;
    const SourcePosition anywhere;
    TextString header(set->GetText(Pol::HTMLHeaderFile));
    // A defined fragment replaces the policy's file name with its marker, which InsertPageText
    // then writes as that fragment.
    if (IsFragmentDefined(set, "HTML_HEADER", anywhere)) header.Assign("*HTML_HEADER*");
    TextString footer(set->GetText(Pol::HTMLFooterFile));
    if (IsFragmentDefined(set, "HTML_FOOTER", anywhere)) footer.Assign("*HTML_FOOTER*");

    // The main header moves into the header frame when asked; a frame
    // fragment of its own wins.
    auto frameText = [&](TextString& main, Pol useMain, const char* frameName, const char* frameMarker,
                         TextString* frame) {
        frame->MakeEmpty();
        // With the policy on, the main text moves into the frame and the main text is emptied; a
        // frame fragment then overrides it. E.g. header "top.htm" with no fragments gives
        // headerFrame "top.htm" and an empty mainHeader.
        if (set->IsOn(useMain) && !main.IsEmpty()) {
            *frame = main;
            main.MakeEmpty();
        }
        if (IsFragmentDefined(set, frameName, anywhere)) frame->Assign(frameMarker);
    };
    frameText(header, Pol::UseMainHeaderInHeaderFrame, "HEADER_FRAME", "*HEADER_FRAME*", headerFrame);
    frameText(footer, Pol::UseMainFooterInFooterFrame, "FOOTER_FRAME", "*FOOTER_FRAME*", footerFrame);
    *mainHeader = header;
    if (IsFragmentDefined(set, "MAIN_FRAME_HEADER", anywhere)) mainHeader->Assign("*MAIN_FRAME_HEADER*");
    *mainFooter = footer;
    if (IsFragmentDefined(set, "MAIN_FRAME_FOOTER", anywhere)) mainFooter->Assign("*MAIN_FRAME_FOOTER*");
}

int HTML_StartDocument(OutputDocument* document, AnalysedLine* line, const TextString& outputFileName,
                       const TextString& title, const TextString& styleSheet, const TextString& baseURL,
                       const TextString& keywords, const TextString& description, const TextString& scriptFile,
                       const TextString& pageHeader, FC* set, const PageEndOptions& options) {
    if (!set || !set->context) return 0;
    Context* context = set->context;
    int& codeLocation = context->trackers.codeLocation;
    // The code location is set only when none is set, and the saved value is restored on both
    // returns.
    const int savedLocation = codeLocation;
    if (codeLocation == kNoCodeLocation) codeLocation = kWritingOutput;
    if (!IsOpenDocument(document)) {
        set->ReportMessage(MessageClass::kProgramError, "File not open in HTML_StartDocument!", kLevelAlways);
        codeLocation = savedLocation;
        return 0;
    }

    // Flags the document as writing the head while the DOCTYPE and head are written.
    document->writingHead = 1;
    TextString text;
    HTML_GetDocTypeText(set, &text);
    WriteText(set, document, text);

    const bool omitHead = set->IsOn(Pol::OmitHeadAndBody);
    TextString body;
    if (omitHead) {
        // With head and body omitted, only a rule set gets a start comment, and no BODY tag is
        // made.
        if (IsRuleSet(set->ruleSetCode)) WriteText(set, document, "<!-- Start of composition unit -->");
    } else {
        WriteHead(document, title, styleSheet, baseURL, keywords, description, scriptFile, set, options);
        HTML_GetBodyTag(set, &body);
    }
    document->writingHead = 0;

    // The starting font is set even when head and body are omitted.
    SetDocumentFont(set);
    if (!omitHead) {
        if (set->IsSet(Pol::BaseFontSize) && !IsRuleSet(set->ruleSetCode)) {
            body.Append("\n<BASEFONT SIZE=");
            const int points = set->GetInt(Pol::BaseFontSize) + set->GetInt(Pol::DeltaFontSize);
            // The size is converted from points to an HTML font size before being written.
            body.AppendNumber('1', PointSizeToHTMLSize(points), 0);
            body.Append(">");
        }
        // The BODY text goes to the block list rather than straight to the document; CloseBody
        // later closes blocks until no BODY block remains.
        context->documentState.blocks.Add(set, document, body);
    }
    // Indentation opens before centring, and HTML_EndDocument closes them in the reverse order.
    if (set->IsOn(Pol::IndentWholeDocument)) WriteText(set, document, IndentationTag(set, false));
    if (set->IsOn(Pol::CenterWholeDocument)) WriteText(set, document, "<CENTER>");

    TextString header(pageHeader);
    if (set->IsOn(Pol::PlaceDocumentInFrames)) {
        TextString headerFrame, footerFrame, mainFooter;
        // In frames, the page header passed in is replaced by the main-frame header that the
        // policies and fragments give; the other three results are not used.
        HTML_GetFrameFragments(set, &headerFrame, &footerFrame, &header, &mainFooter);
    }
    InsertPageText(set, document, header);

    TextString directory, name, extension;
    // Only the name and extension of the output file are passed to the built-in bar; the directory
    // is dropped.
    SplitPath(outputFileName, &directory, &name, &extension);
    WriteNavigationBar(set, document, line, line, options, true, name + extension);

    // Records that the page start has been written.
    context->documentState.documentStarted = 1;
    codeLocation = savedLocation;
    return 1;
}

int HTML_EndDocument(OutputDocument* document, AnalysedLine* line, FC* set, const TextString& pageFooter,
                     const PageEndOptions& options) {
    if (!set || !set->context) return 0;
    Context* context = set->context;
    // Unlike the start, the code location is set here unconditionally and cleared to none on both
    // returns.
    context->trackers.codeLocation = kWritingOutput;
    if (!IsOpenDocument(document)) {
        set->ReportMessage(MessageClass::kProgramError, "File not open in HTML_EndDocument!", kLevelAlways);
        context->trackers.codeLocation = kNoCodeLocation;
        return 0;
    }

    // The indent level is brought to 0 again after the paragraph ends, whatever HTML_EndPara
    // leaves.
    HTML_ChangeIndentLevel(document, 0, set);
    HTML_EndPara(document, set, "HTML_EndDocument");
    HTML_ChangeIndentLevel(document, 0, set);

    if (set->GetInt(Pol::CommentGenerationCode) == 0) {
        TextString comment;
        HTML_GetGeneratorComment(set, &comment);
        WriteText(set, document, comment);
    }

    // The bottom bar takes its file names from the output tracker's current line, but looks up its
    // fragment at `line`, and passes no bar file name.
    WriteNavigationBar(set, document, context->trackers.output.currentLine, line, options, false, TextString());

    TextString footer(pageFooter);
    if (set->IsOn(Pol::PlaceDocumentInFrames)) {
        TextString headerFrame, footerFrame, mainHeader;
        // In frames the footer passed in is replaced by the main-frame footer.
        HTML_GetFrameFragments(set, &headerFrame, &footerFrame, &mainHeader, &footer);
    }
    InsertPageText(set, document, footer);

    // Closed in the reverse order of HTML_StartDocument: centring first, then indentation.
    if (set->IsOn(Pol::CenterWholeDocument)) WriteText(set, document, "</CENTER>");
    if (set->IsOn(Pol::IndentWholeDocument)) WriteText(set, document, IndentationTag(set, true));
    // With head and body omitted, neither the body nor </HTML> is closed here.
    if (!set->IsOn(Pol::OmitHeadAndBody)) {
        CloseBody(set, document);
        WriteText(set, document, "</HTML>");
    }
    // Buffered output is flushed before the code location is cleared.
    document->FlushBuffer(set, document, 1);
    context->trackers.codeLocation = kNoCodeLocation;
    return 1;
}
