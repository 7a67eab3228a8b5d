/*
 * Strips or tidies markup in a text and can then decode character entities. RemoveMarkup runs a
 * pattern rewriter over the "<...>" spans and hands each one, with a shared RemovalState, to
 * HandleTagSpan. HandleTagSpan removes the span, rebuilds it through CleanTag, or leaves it as it
 * is. Its decisions come from the option switches and from comma-framed name lists for known HTML
 * tags, mail X- tags and office tags. Messages raised along the way are merged when repeated and
 * sent to the reporter after the pass. SetHeadingRemovalOptions fills in the switch set used for
 * heading text.
 */
#include "output/markup/markup_removal.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "context/option_groups.h"
#include "foundation/message_reporter.h"
#include "foundation/pattern_rules.h"
#include "output/markup/entities.h"
#include "output/markup/html_tags.h"

namespace {

// HTML 4.0 elements followed by the browser extensions.
constexpr const char* kKnownHtmlTags =
    ",!doctype,!element,a,abbr,acronym,address,applet,area,b,base,basefont,bdo,big,blockquote,body,br,button,"
    "caption,center,cite,code,col,colgroup,dd,del,dfn,dir,div,dl,dt,em,fieldset,font,form,frame,frameset,h1,h2,"
    "h3,h4,h5,h6,head,hr,html,i,iframe,img,input,ins,isindex,kbd,label,legend,li,link,listing,map,menu,meta,"
    "noframes,noscript,object,ol,optgroup,option,p,plaintext,pre,q,s,samp,script,select,small,span,strike,"
    "strong,style,sub,sup,table,tbody,td,textarea,tfoot,th,thead,title,tr,tt,u,ul,var,xmp,blink,keygen,multicol,"
    "param,plaintext,server,wbr,spacer,ilayer,layer,nolayer,banner,bgsound,comment,embed,hn,marquee,nobr,"
    "noembed,rt,ruby,audioscope,blackface,bq,fn,limittext,nosmartquote,shadow,";

// The list begins with a comma like the others, so that its first name is
// found as ",x-html," too.
constexpr const char* kMailXTags = ",x-html,x-sigsep,x-tab,";

// Names with a namespace prefix, plus conditional-comment forms. Like the other lists, it begins
// and ends with a comma, so a ",name," key only matches whole entries.
constexpr const char* kOfficeTags =
    ",xml,"
    "o:Company,o:Lines,o:Lock,o:Paragraphs,o:CharactersWithSpaces,"
    "o:Version,o:LastPrinted,o:Characters,"
    "o:DocumentProperties,o:Author,o:Template,o:LastAuthor,o:p,"
    "o:Revision,o:TotalTime,o:Created,o:LastSaved,o:Pages,o:Words,"
    "w:WordDocument,w:BrowserLevel,w:Compatibility,"
    "w:FootnoteLayoutLikeWW8,w:ShapeLayoutLikeWW8,"
    "w:AlignTablesRowByRow,w:ForgetLastTabAlignment,"
    "w:LayoutRawTableWidth,w:LayoutTableRowsApart,"
    "v:f,v:formulas,v:stroke,v:shapetype,v:path,v:imagedata,v:shape,"
    "!--[if,![endif]--,![if,![endif],";

// key must be framed as ",name,", so ",b," is not found inside ",blink,".
bool InCommaList(const char* list, const TextString& key) {
    return TextString(list).Find(0, key.buffer, nullptr, 0);
}

bool IsTagSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// Uppercases for messages and drops every '/', so the closing-tag name "/b" shows as "B".
std::string UpperCased(const TextString& text) {
    std::string result;
    for (int i = 0; i < text.length; ++i)
        if (text.buffer[i] != '/') result.push_back(ToUpperAscii(text.buffer[i]));
    return result;
}

// The state of one RemoveMarkup call, handed to the tag callback.
struct RemovalState {
    // Must be set before CleanTag or ChangeCase runs; RemoveMarkup points it at the options of the
    // running call.
    const TagRemovalOptions* options = nullptr;
    // Counts every span the callback reads, including those left unchanged. RemoveMarkup adds this
    // count to its result.
    int spans = 0;
    std::vector<std::pair<std::string, int>> messages;  // distinct texts in order of first occurrence

    // A repeated text only raises its count, so RemoveMarkup can print one line with "(3 times)"
    // instead of three.
    void Collect(MessageClass kind, const std::string& rest) {
        const std::string text = MessageClassWord(kind) + rest;
        for (auto& [message, count] : messages) {
            if (message == text) {
                ++count;
                return;
            }
        }
        messages.emplace_back(text, 1);
    }

    void ChangeCase(TextString& text) const {
        // Lower case wins when both case switches are set.
        if (options->tagsToLowerCase) {
            for (int i = 0; i < text.length; ++i) text.buffer[i] = ToLowerAscii(text.buffer[i]);
        } else if (options->tagsToUpperCase) {
            for (int i = 0; i < text.length; ++i) text.buffer[i] = ToUpperAscii(text.buffer[i]);
        }
    }

    TextString CleanTag(const TextString& tag);
};

// Rebuilds a tag that is kept: unknown tags are dropped, the attributes that
// do not belong on a known tag are dropped, and the case switches applied.
TextString RemovalState::CleanTag(const TextString& tag) {
    const TagRemovalOptions& o = *options;
    const HtmlTagTable& table = GetHtmlTagTable();
    const char* s = tag.buffer;
    const int n = tag.length;
    // A span without a closing '>' is still cleaned; the '>' is added back only when the span had
    // one.
    const bool closed = n > 0 && s[n - 1] == '>';
    const int end = closed ? n - 1 : n;  // the attributes lie before the closing '>'

    // The name runs from after '<' to the first blank. "<img src=x>" gives "img", and a closing
    // tag keeps its slash, as in "/b".
    int i = 1;
    while (i < end && !IsTagSpace(s[i])) ++i;
    TextString name;
    name.AssignSubstring(s, 1, i - 1);
    // Comments and DOCTYPE declarations are returned unchanged.
    if (name.StartsWith("!--", 1) || name.Matches("!DOCTYPE", 0, 0)) return tag;

    int kind = table.Classify(name.buffer);
    // Without removeNonStandardTags, deprecated tags count as known, so they are neither reported
    // nor dropped.
    if (!o.removeNonStandardTags && kind == kHtmlTagDeprecated) kind = kHtmlTagKnown;
    const std::string upperName = UpperCased(name);
    if (kind == kHtmlTagDeprecated) {
        if (!o.keepDeprecatedTags) {
            Collect(MessageClass::kInfo, "Removing deprecated tag " + upperName);
            return TextString();
        }
        // Kept: rebuilt below like a known tag.
        Collect(MessageClass::kWarning, "Deprecated tag " + upperName);
    } else if (kind != kHtmlTagKnown) {
        // Only the removal of non-standard tags takes unknown tags away; the
        // other cleaning switches leave them as written.
        if (!o.removeNonStandardTags) return tag;
        Collect(MessageClass::kInfo, "Removing unknown tag " + upperName);
        return TextString();
    }
    // With removeOfficeTags, any name holding ':' (such as "o:p") is dropped without a message.
    if (o.removeOfficeTags && name.FindChar(0, ':', nullptr, 1)) return TextString();

    TextString out("<");
    TextString shownName = name;
    ChangeCase(shownName);
    out.Append(shownName);
    // Each pass handles one attribute. lead is the whitespace before it, copied as written so the
    // original spacing survives.
    while (i < end) {
        const int leadStart = i;
        while (i < end && IsTagSpace(s[i])) ++i;
        TextString lead;
        lead.AssignSubstring(s, leadStart, i - leadStart);
        if (i >= end) break;
        // A '/' followed only by blanks before the end closes the tag as "/"; a '/' anywhere else
        // is read as the start of an attribute name.
        if (s[i] == '/') {
            // The closing slash of an empty-element tag ("<br />").
            int j = i + 1;
            while (j < end && IsTagSpace(s[j])) ++j;
            if (j >= end) {
                out.Append(lead);
                out.AppendChar('/');
                break;
            }
        }
        const int nameStart = i;
        while (i < end && !IsTagSpace(s[i]) && s[i] != '=') ++i;
        // Advancing by one here keeps the loop from stalling on the '='.
        if (i == nameStart) ++i;  // a stray '=': taken as the attribute's name
        TextString attribute;
        attribute.AssignSubstring(s, nameStart, i - nameStart);
        bool hasValue = false;
        TextString value;
        int j = i;
        while (j < end && IsTagSpace(s[j])) ++j;
        // An attribute named '=' never takes a value. Otherwise an '=' after optional blanks
        // starts a value: quoted values run to the matching quote, bare values to the next blank.
        if (j < end && s[j] == '=' && attribute.buffer[0] != '=') {
            hasValue = true;
            ++j;
            while (j < end && IsTagSpace(s[j])) ++j;
            const int valueStart = j;
            if (j < end && (s[j] == '"' || s[j] == '\'')) {
                const char quote = s[j];
                ++j;
                while (j < end && s[j] != quote) ++j;
                if (j < end) ++j;  // the closing quote
            } else {
                while (j < end && !IsTagSpace(s[j])) ++j;
            }
            // The value keeps its quotes, but the blanks around '=' are lost: "width = '50%'" is
            // written as "width='50%'".
            value.AssignSubstring(s, valueStart, j - valueStart);
            i = j;
        }

        // pair reads like "FONT/COLOR" in the messages.
        const std::string pair = upperName + "/" + UpperCased(attribute);
        bool keep = true;
        // Attributes containing ':' are dropped first when office removal is on. The HTML table is
        // consulted only otherwise, and a deprecated attribute survives when
        // keepDeprecatedAttributes is set.
        if (o.removeOfficeTags && attribute.FindChar(0, ':', nullptr, 1)) {
            Collect(MessageClass::kInfo, "Removing unknown tag/attr " + pair);
            keep = false;
        } else if (o.removeNonStandardAttributes) {
            const int check = table.CheckAttribute(name.buffer, attribute.buffer);
            if (check == kHtmlAttrDeprecated && !o.keepDeprecatedAttributes) {
                Collect(MessageClass::kInfo, "Removing deprecated tag/attr " + pair);
                keep = false;
            } else if (check == kHtmlAttrNotAllowed) {
                Collect(MessageClass::kInfo, "Removing unknown tag/attr " + pair);
                keep = false;
            }
        }
        if (!keep) continue;
        // A kept attribute with no leading whitespace, such as one after a stray '=', gets a
        // single blank.
        out.Append(lead.length > 0 ? lead.buffer : " ");
        ChangeCase(attribute);
        out.Append(attribute);
        if (hasValue) {
            out.AppendChar('=');
            out.Append(value);
        }
    }
    if (closed) out.AppendChar('>');
    return out;
}

// Whether the first word of a span shows that the span is not markup: an
// address in angle brackets, a comparison or an empty pair of brackets.
bool IsNotMarkup(const TextString& word) {
    // A first word of 8 or more characters holding '@', '.' or "://" is taken as an address in
    // angle brackets.
    if (word.length >= 8 &&
        (word.FindChar(0, '@', nullptr, 1) || word.FindChar(0, '.', nullptr, 1) || word.Find(0, "://", nullptr, 1)))
        return true;
    // A lone "<" followed by a blank, "<=", "<<" or "<>" marks a comparison or an empty pair, not
    // a tag.
    return word.Matches("<", 1, 0) || word.StartsWith("<=", 1) || word.StartsWith("<<", 1) ||
           word.Matches("<>", 1, 0);
}

// The name the lists are searched for: the word without "</" or "<" and
// without ">", up to a '/'.
TextString ListName(const TextString& word) {
    // "</b>" reduces to "b" and "<br/>" to "br", giving the keys ",b," and ",br,".
    TextString name = word;
    if (name.StartsWith("</", 1))
        name.SubString(2, name.length - 2);
    else if (name.StartsWith("<", 1))
        name.SubString(1, name.length - 1);
    if (name.length > 0 && name.buffer[name.length - 1] == '>') name.SubString(0, name.length - 1);
    int slash = -1;
    if (name.FindChar(0, '/', &slash, 1)) name.SubString(0, slash);
    return name;
}

int HandleTagSpan(PatternList* list, PatternRule*, PatternMatch* match, CharBuffer* working, int* position,
                  void* userData) {
    auto* state = static_cast<RemovalState*>(userData);
    const TagRemovalOptions& o = *state->options;
    TextString span;
    if (!PatternList::GetMatchText(match, working, &span)) return kPatternNoChange;
    ++state->spans;

    // The first word ends at a blank, line feed or tab, so for "<a href=x>" it is "<a".
    int wordEnd = 0;
    while (wordEnd < span.length && span.buffer[wordEnd] != ' ' && span.buffer[wordEnd] != '\n' &&
           span.buffer[wordEnd] != '\t')
        ++wordEnd;
    TextString word;
    word.AssignChars(span.buffer, wordEnd);
    // Such spans are counted in spans but never changed.
    if (IsNotMarkup(word)) return kPatternNoChange;

    bool remove = false;
    // removeAllTags removes every span that got past IsNotMarkup. Otherwise the first list that
    // holds the name and has its switch on decides.
    if (o.removeAllTags) {
        remove = true;
    } else {
        TextString key(",");
        key.Append(ListName(word));
        key.AppendChar(',');
        const bool inHtml = InCommaList(kKnownHtmlTags, key);
        const bool inMail = InCommaList(kMailXTags, key);
        const bool inOffice = InCommaList(kOfficeTags, key);
        if (inHtml && o.removeAllHTMLTags)
            remove = true;
        else if (inMail && o.removeMailXTags)
            remove = true;
        else if (inOffice && o.removeOfficeTags)
            remove = true;
        else if (key.StartsWith(",!--", 1))
            remove = o.removeComments != 0;
        else if (!inHtml && !inMail && !inOffice && key.length >= 3 &&
                 std::strcmp(key.buffer + key.length - 3, "--,") == 0)
            remove = o.removeComments != 0;
    }
    // list is the PatternRewriter that RemoveMarkup registered this callback on.
    auto* rewriter = static_cast<PatternRewriter*>(list);
    if (remove) {
        rewriter->EmitReplacement(match, working, position, "");
        return kPatternChanged;
    }
    // A span that CleanTag returns unchanged is reported as no change, so it is not rewritten.
    if (o.removeNonStandardTags || o.removeNonStandardAttributes || o.tagsToUpperCase || o.tagsToLowerCase) {
        TextString cleaned = state->CleanTag(span);
        if (cleaned == span) return kPatternNoChange;
        rewriter->EmitReplacement(match, working, position, cleaned.buffer);
        return kPatternChanged;
    }
    return kPatternNoChange;
}

}  // namespace

int RemoveMarkup(MessageReporter* reporter, TagRemovalOptions* options, const TextString* in, TextString* out) {
    // A null out returns 0 without writing anything; a null in empties out.
    if (!out) return 0;
    if (!in) {
        out->MakeEmpty();
        return 0;
    }
    TagRemovalOptions defaults;
    // Null options fall back to a default-constructed set.
    TagRemovalOptions& o = options ? *options : defaults;
    TextString text = *in;
    int changes = 0;

    // The tag pass runs only when the text holds both '<' and '>'.
    if (text.FindChar(0, '<', nullptr, 1) && text.FindChar(0, '>', nullptr, 1)) {
        RemovalState state;
        state.options = &o;
        PatternRewriter rewriter;
        // Each span matching "<**>" goes to HandleTagSpan, with state as its user data.
        rewriter.AddCallbackRule(kRuleRewriteCallback, "<**>", nullptr, 0, HandleTagSpan, &state);
        rewriter.Apply(text);
        rewriter.GetResult(&text);
        // This adds the spans seen, not just the spans altered.
        changes += state.spans;
        if (reporter) {
            for (const auto& [message, count] : state.messages) {
                std::string shown = message;
                // A message seen more than once is printed once, with its count appended, as in "
                // (3 times)".
                if (count > 1) shown += " (" + std::to_string(count) + " times)";
                reporter->OutputMessage(shown.c_str(), kLevelTagNote);
            }
        }
    }

    // Decoding needs one of the two entity switches, plus both '&' and ';' in the text.
    if ((o.replaceEntitiesByText || o.decodeEntities) && text.FindChar(0, '&', nullptr, 1) &&
        text.FindChar(0, ';', nullptr, 1)) {
        EntityDecodeOptions decode;
        decode.text = &text;
        decode.result = &text;
        decode.utf8 = o.utf8Output;
        decode.latin1 = o.allow8BitAnsi;
        decode.plainAscii = o.allowAnsiAlternatives;
        // The decoder writes back into text and can record a multi-byte sighting straight into the
        // options.
        decode.multiByteSeen = &o.multiByteSeen;
        changes += DecodeEntities(decode);
    }

    *out = text;
    return changes;
}

int RemoveMarkup(MessageReporter* reporter, TagRemovalOptions* options, const TextString& in, TextString& out) {
    return RemoveMarkup(reporter, options, &in, &out);
}

void SetHeadingRemovalOptions(TagRemovalOptions& options) {
    options.removeAllTags = 0;
    // Heading text loses HTML and office tags and comments, but keeps mail X- tags.
    options.removeAllHTMLTags = 1;
    options.removeNonHTMLTags = 1;
    options.removeMailXTags = 0;
    options.removeOfficeTags = 1;
    options.removeComments = 1;
    options.removeNonStandardTags = 1;
    options.removeNonStandardAttributes = 1;
    options.keepDeprecatedTags = 1;
    options.keepDeprecatedAttributes = 1;
    // Entities in headings are replaced by text, with 8-bit Latin-1 and ASCII alternatives
    // allowed.
    options.replaceEntitiesByText = 1;
    options.allow8BitAnsi = 1;
    options.allowAnsiAlternatives = 1;
    options.tagsToUpperCase = 0;
    options.tagsToLowerCase = 0;
    options.utf8Output = 0;
}

// The lists are exposed so other code can test names with the same ",name," keys.
const char* GetKnownHtmlTagList() { return kKnownHtmlTags; }
const char* GetMailXTagList() { return kMailXTags; }
const char* GetOfficeTagList() { return kOfficeTags; }
