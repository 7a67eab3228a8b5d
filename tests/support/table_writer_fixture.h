// For the table writer tests: the cells of hand-made row records and a
// fixture that writes them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysed_line.h"
#include "output/html_tidy.h"
#include "output/table_writer.h"
#include "policies/fc.h"
#include "support/recording_document.h"

// One cell of a record, its text kept by the test.
inline CellRecord Cell(int column, TextString& text) {
    CellRecord cell;
    cell.column = column;
    cell.text = &text;
    return cell;
}

// A policy set, a recording document, the writers' scratch texts and the
// texts the records' cells point at.
class RowWriterTest : public testing::Test {
protected:
    FC set;
    RecordingDocument document;
    TableWriterScratch scratch;
    std::vector<TextString> texts = std::vector<TextString>(4);

    // Writes `row` with `writer`; gives the lines written.
    std::vector<std::string> WriteWith(void (*writer)(const RowRecord&, RowWriterContext&), const RowRecord& row) {
        document.Clear();
        RowWriterContext out{&set, &document, scratch};
        writer(row, out);
        return document.Texts();
    }
};
