// The format table: every way of naming a format leads back to its row.
#include "policies/output_format_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/text_string.h"

namespace {

// Each lookup must return the address of the table row itself, so the lookups hand out references
// into the table. The set of codes catches two rows that share one code.
TEST(OutputFormatTable, EveryRowIsFoundByItsCodeExtensionAndQualifier) {
    std::set<int> codes;
    for (const OutputFormatRow& row : OutputFormatRows()) {
        SCOPED_TRACE(row.extension);
        EXPECT_TRUE(codes.insert(row.code).second) << "a code with two rows";
        EXPECT_EQ(&OutputFormatOf(row.code), &row);
        EXPECT_EQ(OutputFormatOfExtension(TextString(row.extension)), &row);
        if (row.otherExtension) {
            EXPECT_EQ(OutputFormatOfExtension(TextString(row.otherExtension)), &row);
        }
        if (row.qualifier) {
            EXPECT_EQ(OutputFormatOfQualifier(row.qualifier), &row);
            // Qualifier lookup ignores ASCII case, so the lowered qualifier must find the same
            // row.
            std::string lower(row.qualifier);
            for (char& c : lower) c = ToLowerAscii(c);
            EXPECT_EQ(OutputFormatOfQualifier(lower.c_str()), &row);
        }
        // A viewer with a setting of its own is named by it.
        EXPECT_EQ(row.settingName != nullptr, row.viewer != ViewerSetting::kRegisteredOnly);
        ASSERT_NE(row.viewerExtension, nullptr);
        ASSERT_NE(row.viewerFallback, nullptr);
    }
}

// Extensions match without regard to case, as ".RTF" shows, but qualifiers must match in full: a
// prefix such as "/RT" or a longer name such as "/RTFX" finds nothing.
TEST(OutputFormatTable, NamesWithoutARowFindNothingAndUnknownCodesAreHtml) {
    EXPECT_EQ(OutputFormatOfExtension(TextString(".shtml")), nullptr);
    EXPECT_EQ(OutputFormatOfExtension(TextString("")), nullptr);
    EXPECT_EQ(OutputFormatOfExtension(TextString(".RTF")), &OutputFormatOf(kOutputRTF));
    EXPECT_EQ(OutputFormatOfQualifier("/RT"), nullptr);
    EXPECT_EQ(OutputFormatOfQualifier("/RTFX"), nullptr);
    EXPECT_EQ(OutputFormatOfQualifier(nullptr), nullptr);
    // A code outside the table, high or negative, falls back to the HTML row, so OutputFormatOf
    // always returns a usable row.
    EXPECT_EQ(&OutputFormatOf(99), &OutputFormatOf(kOutputHTML));
    EXPECT_EQ(&OutputFormatOf(-1), &OutputFormatOf(kOutputHTML));
}

}  // namespace
