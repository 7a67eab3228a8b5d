// The writer factory: each format's tables are written by the writer of the
// format its files are written as.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

}  // namespace
