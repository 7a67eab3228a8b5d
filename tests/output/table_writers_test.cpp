// The writer factory: each format's tables are written by the writer of the
// format its files are written as.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/text_string.h"
#include "output/table_records.h"
#include "output/table_writer.h"
#include "policies/output_format_table.h"
#include "support/table_writer_fixture.h"

namespace {

class TableWriterFactoryTest : public RowWriterTest {
protected:
    // The lines the factory's writer for `format` writes for a row of two
    // cells, "a" and "b".
    std::vector<std::string> RowOf(int format) {
        texts[0] = "a";
        texts[1] = "b";
        RowRecord row;
        CellRecord first = Cell(0, texts[0]);
        first.rightEdge = 1000;
        CellRecord second = Cell(1, texts[1]);
        second.rightEdge = 2000;
        row.cells = {first, second};
        document.Clear();
        const std::shared_ptr<TableWriter> writer = MakeTableWriter(format, &set, &document);
        EXPECT_EQ(writer->Document(), &document);
        EXPECT_EQ(writer->Policies(), &set);
        writer->WriteRow(row);
        return document.Texts();
    }
};

TEST_F(TableWriterFactoryTest, EveryFormatWritesItsRowsAsTheFormatItIsWrittenAs) {
    for (const OutputFormatRow& format : OutputFormatRows()) {
        SCOPED_TRACE(format.extension);
        EXPECT_EQ(RowOf(format.code), RowOf(format.writtenAs));
    }
    // The two writers are told apart by what they write.
    EXPECT_NE(RowOf(kOutputHTML), RowOf(kOutputRTF));
    EXPECT_FALSE(RowOf(kOutputRTF).empty());
    EXPECT_FALSE(RowOf(kOutputHTML).empty());
}

// What the table engine asks of a writer about its format, read against
// what the same writer does: each answer agrees with the writer's own
// escaping and rows.
class TableWriterAnswersTest : public RowWriterTest {
protected:
    std::shared_ptr<TableWriter> WriterOf(int format) { return MakeTableWriter(format, &set, &document); }

    std::string Escaped(const TableWriter& writer, const char* text) {
        TextString escaped(text);
        writer.EscapeCellText(&set, escaped);
        return escaped.str();
    }

    // The row of two cells, "a" and "b", with right edges, written by
    // `writer` (with rules above and below it where `ruled`).
    std::string RowText(TableWriter& writer, bool ruled) {
        texts[0] = "a";
        texts[1] = "b";
        RowRecord row;
        CellRecord first = Cell(0, texts[0]);
        first.rightEdge = 4321;
        CellRecord second = Cell(1, texts[1]);
        second.rightEdge = 8765;
        row.cells = {first, second};
        row.ruleAbove = ruled;
        row.ruleBelow = ruled;
        document.Clear();
        writer.WriteRow(row);
        return document.Joined();
    }
};

TEST_F(TableWriterAnswersTest, EachAnswerAgreesWithWhatTheWriterWrites) {
    for (const OutputFormatRow& format : OutputFormatRows()) {
        SCOPED_TRACE(format.extension);
        const std::shared_ptr<TableWriter> writer = WriterOf(format.code);
        // The cell line break is markup: escaped, it would be text.
        EXPECT_NE(Escaped(*writer, writer->CellLineBreak()), writer->CellLineBreak());
        // Words and numbers are no markup of any format.
        EXPECT_EQ(Escaped(*writer, "words 12 and 3.5"), "words 12 and 3.5");
        // A tag is escaped where tags are the markup, and is text elsewhere.
        EXPECT_EQ(Escaped(*writer, "<B>x</B>") != "<B>x</B>", writer->MarksUpWithTags());
        // So is a tag's text put into a cell, once.
        TextString tagText("<B>x</B>");
        writer->EscapeTagText(tagText);
        EXPECT_EQ(tagText.str() != "<B>x</B>", writer->MarksUpWithTags());
        TextString again(tagText);
        writer->EscapeTagText(again);
        EXPECT_EQ(again.str(), tagText.str());
        // The cell line break is the first break a cell's text is cut at.
        EXPECT_EQ(writer->CellBreaks().breaks[0], std::string_view(writer->CellLineBreak()));
        // Right edges place the cells only for a writer that places them so.
        EXPECT_EQ(RowText(*writer, false).find("8765") != std::string::npos, writer->PlacesCellsByEdges());
        // A writer that makes no rows of rules draws them as the borders of
        // the rows around them.
        EXPECT_EQ(RowText(*writer, true) != RowText(*writer, false), !writer->MakesRuleRows());
    }
}

TEST_F(TableWriterAnswersTest, ALooseParagraphIsItsTextEscapedOnALineOfItsOwn) {
    struct Case {
        int format;
        bool classNamed;  // the paragraph's class is written
    };
    for (const Case& c : {Case{kOutputHTML, true}, Case{kOutputRTF, false}}) {
        SCOPED_TRACE(c.format);
        const std::shared_ptr<TableWriter> writer = WriterOf(c.format);
        document.Clear();
        writer->WriteParagraph(TextString("a {b} <c> & d\\e"), "pretable");
        const std::vector<std::string> lines = document.Texts();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(Escaped(*writer, "a {b} <c> & d\\e")), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find("pretable") != std::string::npos, c.classNamed) << lines[0];
    }
    // Without a document nothing is written.
    const std::shared_ptr<TableWriter> none = MakeTableWriter(kOutputHTML, &set, nullptr);
    none->WriteParagraph(TextString("a"), nullptr);
}

}  // namespace

namespace {

// A converted cell text read as its words, in each format's markup.
TEST_F(TableWriterFactoryTest, ACellTextIsReadAsItsWordsInEachFormat) {
    using row_writing::CellBreakReading;
    struct Case {
        bool controlWords;
        CellBreakReading breaks;
        bool removeMarkup;
        const char* text;
        const char* words;
    };
    const std::vector<Case> cases = {
        {false, CellBreakReading::kRemoved, true, "a<br>b&nbsp;<B>c</B>", "ab c"},
        {false, CellBreakReading::kBlank, true, "a<BR>b&NBSP;<B>c</B>", "a b c"},
        {false, CellBreakReading::kBlank, false, "a<BR>b&nbsp;<B>c</B>", "a b <B>c</B>"},
        {false, CellBreakReading::kRemoved, false, "<BR>&nbsp;", " "},
        {true, CellBreakReading::kRemoved, true, "a\\par b\\par\\line c", "ab c"},
        {true, CellBreakReading::kBlank, false, "a\\par b\\line c", "a  b  c"},
        {true, CellBreakReading::kBlank, true, "a<BR>b&nbsp;", "a<BR>b&nbsp;"},  // tags are text in RTF
    };
    for (const Case& c : cases) {
        TextString text(c.text);
        row_writing::ReadCellTextAsWords(&set, c.controlWords, text, c.breaks, c.removeMarkup);
        EXPECT_EQ(text.str(), c.words) << c.text;
    }
}

}  // namespace
