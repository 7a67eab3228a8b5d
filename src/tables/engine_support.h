// Small helpers the table engine's output files share: the table
// configuration a block uses, policy switches read through a set that may be
// missing, and whole-line writes to an output document that may be missing.
#pragma once

#include <cstring>

#include "context/context.h"
#include "context/style_set.h"
#include "foundation/fonts.h"
#include "foundation/text_string.h"
#include "output/markup/colours.h"
#include "output/markup/escaping.h"
#include "output/output_document.h"
#include "policies/alignments.h"
#include "policies/fc.h"
#include "policies/tab_config.h"
#include "tables/preform.h"

namespace engine_support {

// The configuration the block was given, else the policy set's default one.
inline TabConfig* ConfigOf(const PreForm& engine) {
    if (engine.Config()) return engine.Config();
    return engine.Policies() ? engine.Policies()->GetDefaultTabConfig() : nullptr;
}

inline bool IsOn(const FC* set, Pol id) { return set && set->IsOn(id); }

// The width in twips of a text in the table font (bold where `bold` is set,
// as the header cells of an RTF table are written).
inline double TextTwips(const PreForm& engine, const char* text, bool bold = false) {
    const Context* context = engine.Policies() ? engine.Policies()->context : nullptr;
    const FontSpec* font = context ? &context->styleSet.fonts[kStyleTable] : nullptr;
    const int size = font && font->size > 0 ? font->size : 12;
    const int fixed = font ? !font->proportional : 0;
    const double factor = font && font->widthFactor > 0 ? font->widthFactor : 1.0;
    const int thousandths =
        SumCharWidths(text, fixed, bold || (font && font->bold) ? 1 : 0, font ? font->italic : 0, 0, 0);
    return static_cast<double>(thousandths) * size * 20 / 1000.0 * factor;  // in double: no int overflow
}

// Whether the font changes around a cell can write any markup or touch the
// document state: only for a writer that takes font markup around its cells
// (TableWriter::TakesFontMarkup), while the output pass runs with fonts
// written as FONT tags, and then only when font markup is asked for or a
// font change is still pending (with font markup off, only the pending-font
// flag is cleared, which does nothing when it is clear already).  Most
// tables come out without, and the markup builders need not run for each of
// their cells.
inline bool CellFontMarkupPossible(const PreForm& engine) {
    const Context* context = engine.Policies() ? engine.Policies()->context : nullptr;
    if (!engine.Writer().TakesFontMarkup() || !context || !context->IsOutputPass() || !context->fontTagSwitch)
        return false;
    return engine.Policies()->IsOn(Pol::AddFontMarkup) || context->documentState.pendingFontFlag != 0;
}

inline void Write(OutputDocument* document, FC* set, const char* text) {
    if (document) document->WriteText(set, document, text);
}
inline void Write(OutputDocument* document, FC* set, const TextString& text) { Write(document, set, text.buffer); }

// Puts the `n` bytes at `source` (not inside `to`) into `to`, without the
// calls of AssignChars when its buffer has room: this runs for every cell.
inline void AssignPiece(TextString& to, const char* source, int n) {
    if (n > 0 && n <= to.capacity) {
        std::memcpy(to.buffer, source, static_cast<size_t>(n));
        to.length = n;
        to.buffer[n] = '\0';
    } else {
        to.AssignChars(source, n);
    }
}

// The table's background and border colours as TABLE attributes, unless
// colour markup is suppressed; a colour that may not be written is left out.
inline void AppendTableColours(TextString& tag, const TabConfig& config, const FC* set) {
    if (IsOn(set, Pol::SuppressAllColourMarkup)) return;
    if (config.IsSet(TabPol::TableColour))
        AppendHTMLColourAttribute(tag, "BGCOLOR", config.GetText(TabPol::TableColour));
    if (config.IsSet(TabPol::BorderColour))
        AppendHTMLColourAttribute(tag, "BORDERCOLOR", config.GetText(TabPol::BorderColour));
}

// The table's width as a TABLE attribute, when one is set; a width that is
// not a number of pixels or a percentage is left out.
inline void AppendTableWidth(TextString& tag, const TabConfig& config) {
    const TextString& width = config.GetText(TabPol::Width);
    if (!config.IsSet(TabPol::Width) || !IsTableWidth(width)) return;
    tag.Append(" WIDTH=\"");
    tag.Append(width);
    tag.Append("\"");
}

// The width of the table that percentage widths refer to: the laid-out
// columns' HTML widths and spacings with their stub cells, plus the extra
// width of a user table (0 when there is no layout; the percentage routine
// then takes 800).  The reserved indent positions lie inside the width of
// their column.
inline int LaidOutTableWidth(const TabConfig* config) {
    if (!config || config->columnCount <= 0) return 0;
    long total = config->extraWidth;
    for (int i = 0; i < config->columnCount; ++i) {
        const ColConfig* column = config->Column(i);
        if (!column || column->hidden) continue;
        total += static_cast<long>(column->HtmlWidth()) + column->HtmlSpacing();
        if (column->stubWidth > 0) total += column->stubWidth;
    }
    return static_cast<int>(std::clamp<long>(total, 0L, 1L << 30));
}

// Percentages are taken against the width filled in when the table started;
// a table written without that start (user tables) measures its layout.
inline int PercentBase(const TabConfig* config) {
    if (!config || config->columnCount <= 0) return 0;
    return config->totalWidth > 0 ? config->totalWidth : LaidOutTableWidth(config);
}

}  // namespace engine_support
