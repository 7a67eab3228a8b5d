// A fixture for tests of the table engine: a policy set with its context,
// a recording HTML document with the BODY block open, the messages kept;
// an engine is made from lines fed through AddLine, its stages run as a
// test needs them, and what they found is read through the stages' views.
// EngineSetUp leaves in an engine what a stage a test skips would have
// left there.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "analysis/analysed_line.h"
#include "context/context.h"
#include "output/tag_executors.h"
#include "policies/fc.h"
#include "support/recording_document.h"
#include "tables/preform.h"

class EngineFixture : public testing::Test {
protected:
    Context context;
    MessageRecorder messages{context};
    FC set;
    RecordingDocument document;

    void SetUp() override {
        set.SetContext(&context);
        InstallTagExecutors(context);
        context.documentState.outputPass = 1;
        TextString body("<BODY>");
        context.documentState.blocks.Add(&set, &document, body);
        document.Clear();
    }

    // An engine writing to the document, holding one line for each text.
    std::unique_ptr<PreForm> EngineWithLines(const std::vector<const char*>& texts) {
        auto engine = std::make_unique<PreForm>(&document, &set, nullptr);
        for (const char* text : texts) {
            AnalysedLine line;
            line.SetText(text);
            engine->AddLine(line);
        }
        return engine;
    }
};

// The analysis's verdict on the engine's block with `change` made to it,
// for a block written without being analysed.
template <typename Change>
void Assume(PreForm& engine, Change change) {
    BlockVerdict verdict = engine.Verdict();
    change(verdict);
    engine.AssumeVerdict(verdict);
}

// What the stages a test does not run would have left in an engine: each
// operation names the stage and the value it stands for.  (The engine's
// one friend: tests of a later stage start from these values rather than
// from a block that makes them.)
struct EngineSetUp {
    // The header rows a table start would have decided.
    static void HeaderRows(PreForm& engine, int rows) {
        engine.tableDecision.header.hasHeader = rows > 0;
        engine.tableDecision.header.headerRowCount = rows;
    }
    // The header columns a table start would have taken from the policies.
    static void HeaderColumns(PreForm& engine, int columns) { engine.headerColumnCount = columns; }
    // The row a table parse would be assembling.
    static TableCellRow& AssembledRow(PreForm& engine) { return engine.cellRow; }
    // The blank lines a table parse would have found above the table.
    static void LeadingBlanks(PreForm& engine, int lines) { engine.leadingBlankCount = lines; }
    // Where the analysis would have stopped making columns.
    static void StopColumnsAt(PreForm& engine, const ColumnStage::ColumnCut& cut) { engine.columns.StopAt(cut); }
    // Line `index`'s layout text as a stage before would have left it.
    static void Layout(PreForm& engine, size_t index, std::string_view text) { engine.lines.SetLayout(index, text); }
    // The column count a user table's rows would have given it.
    static void UserTableColumns(PreForm& engine, int columns) { engine.userTable.columns = columns; }
    // The list level a user table's start would have given it.
    static void UserTableIndent(PreForm& engine, int level) { engine.userTable.indentLevel = level; }
    // No cuts kept by the column statistics: the parse cuts every line again.
    static void NoKeptFieldCuts(PreForm& engine) {
        engine.fieldCutsAt.clear();
        engine.fieldCuts.clear();
        engine.fieldCutColumns = -1;
    }
};
