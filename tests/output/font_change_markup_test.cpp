/*
 * Checks GetChangeFontMarkup, which fills an end string and a start string for moving from one
 * font to another. Both strings come back empty when the fonts match or are null. Once bold
 * differs, the old FONT is closed and the new one is opened with its STRONG. On output pass 0
 * nothing is written and an unsupported-case message is recorded.
 */
#include <gtest/gtest.h>

#include <string>

#include "context/context.h"
#include "foundation/fonts.h"
#include "output/font_markup.h"
#include "policies/fc.h"
#include "support/recording_document.h"

namespace {

TEST(FontChangeMarkupTest, EndsTheOldFontAndStartsTheNewOneOnlyWhenTheyDiffer) {
    Context context;
    FC set;
    set.SetContext(&context);
    MessageRecorder messages(context);
    context.documentState.outputPass = 1;
    set.SetInt(Pol::AddFontMarkup, 1);
    set.SetInt(Pol::AddFontSizeMarkup, 0);
    FontSpec from, to;
    from.faceName.Assign("Arial");
    from.set = 1;
    to.CopyValues(from);
    to.set = 1;

    // Both strings start as "stale", so the checks show that each call overwrites them rather than
    // appending.
    TextString end("stale"), start("stale");
    GetChangeFontMarkup(0, &set, &from, &to, &end, &start, nullptr);
    EXPECT_EQ(end.str() + "|" + start.str(), "|");
    to.bold = 1;
    GetChangeFontMarkup(0, &set, &from, &to, &end, &start, nullptr);
    EXPECT_EQ(end.str() + "|" + start.str(), "</FONT>|<FONT FACE=\"Arial\"><STRONG>");
    GetChangeFontMarkup(0, &set, nullptr, nullptr, &end, &start, nullptr);
    EXPECT_EQ(end.str() + "|" + start.str(), "|");

    context.documentState.outputPass = 0;
    GetChangeFontMarkup(0, &set, &from, &to, &end, &start, nullptr);
    EXPECT_EQ(end.str() + "|" + start.str(), "|");
    EXPECT_EQ(messages.Count("UNSUPPORTED CASE: output format in GetChangeFontMarkup"), 1);
}

}  // namespace
