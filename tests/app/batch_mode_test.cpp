/*
 * Runs the command-line parser against a MainDialog that uses ScriptedUiServices and a temporary
 * folder. It checks how the words are sorted into input files, switches, a policy file and refused
 * words, and which messages the user sees. SetUp turns console echo off and TearDown destroys the
 * dialog before turning it back on.
 */
#include "app/batch_mode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/base_dialog.h"
#include "app/conversion_run.h"
#include "app/ui_services.h"
#include "context/context.h"
#include "ui/scripted_services.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class BatchModeTest : public testing::Test {
protected:
    TempFolder temp{"batch_mode"};
    fs::path folder = temp.Path();
    std::string directory;  // with its trailing "/"
    ScriptedUiServices services;
    std::unique_ptr<MainDialog> dialog;

    void SetUp() override {
        ASSERT_TRUE(temp.Made());
        directory = folder.string() + "/";
        TheConsoleStatus().consoleEcho = false;
        // The dialog keeps its settings inside the temporary folder. viewResults is off so no
        // results view is asked for.
        dialog = std::make_unique<MainDialog>(services, (folder / "settings").string());
        dialog->settings.viewResults = false;
    }
    void TearDown() override {
        dialog.reset();
        TheConsoleStatus().consoleEcho = true;
    }
    // Writes a small two-column text file to stand as an input.
    void Write(const std::string& name) { std::ofstream(folder / name) << "Name  Age\nAnn   31\n"; }

    // Parses the words as the program's arguments.
    bool Parse(std::vector<std::string> words) {
        // argv[0] is the program name. The words are taken by value so the pointers from data()
        // stay valid until parsing ends.
        std::vector<char*> argv{const_cast<char*>("vendrel")};
        for (std::string& word : words) argv.push_back(word.data());
        ConverterCommandLineInfo info(*dialog);
        info.ParseArguments(static_cast<int>(argv.size()), argv.data());
        // True when at least one word was taken as a file.
        return info.fileWordSeen;
    }
};

// Two files in one folder set both directories to it and give a spec of quoted names. "@list"
// raises the steering-file message and counts as one refused word. The switches set the run
// parameters, which ApplyCommandLineSwitches then turns into dialog settings.
TEST_F(BatchModeTest, WordsAreSorted) {
    Write("a.txt");
    Write("b.txt");
    EXPECT_TRUE(Parse({directory + "a.txt", "-rtf", "/TABBED", "P2.POL", directory + "b.txt", "@list"}));
    EXPECT_EQ(dialog->runPolicyFileName.str(), "P2.POL");
    EXPECT_EQ(dialog->GetInputDirectory().str(), directory);
    EXPECT_EQ(dialog->GetOutputDirectory().str(), directory);
    EXPECT_EQ(dialog->GetInputFileSpec().str(), "\"/a.txt\" \"/b.txt\"");
    ASSERT_EQ(dialog->commandLineSpecs.size(), 2u);
    EXPECT_EQ(dialog->commandLineSpecs[1].str(), directory + "b.txt");
    ASSERT_EQ(services.Messages().size(), 1u);
    EXPECT_EQ(services.Messages()[0].text, "Steering files not yet supported");
    EXPECT_EQ(dialog->context->runParameters.refusedWords, 1);

    const RunParameters& run = dialog->context->runParameters;
    EXPECT_EQ(run.format, kOutputRTF);
    EXPECT_EQ(run.tabDelimited, 1);
    dialog->ApplyCommandLineSwitches();
    EXPECT_EQ(dialog->GetConversionType(), 2);
    EXPECT_EQ(dialog->GetInputTypeCode(), 7);
}

// The wildcard is kept as the spec. A ".pol.txt" name that does not exist is not taken as a policy
// file and raises an unable-to-locate message instead.
TEST_F(BatchModeTest, AWildcardAndAPolicyFileLookAlike) {
    Write("c1.txt");
    EXPECT_TRUE(Parse({directory + "c*.txt", directory + "x.pol.txt"}));
    EXPECT_EQ(dialog->GetInputFileSpec().str(), "c*.txt");
    EXPECT_TRUE(dialog->runPolicyFileName.IsEmpty());
    ASSERT_EQ(services.Messages().size(), 1u);
    EXPECT_EQ(services.Messages()[0].text,
              "Unable to locate file \"" + directory + "x.pol.txt\": No such file or directory");
}

}  // namespace
