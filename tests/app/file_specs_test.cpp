/*
 * Tests ExpandFileSpecs and InsertIncludeFile against real files written to a temporary folder.
 * ExpandFileSpecs fills three lists of the Context in step, one entry per input file: the file,
 * its policy file and its steering line. The fixture reads those lists back as vectors and reads
 * the pending log as text. SetUp must run first: it stops the test when the folder was not made
 * and turns console echo off. IncludeFileTest binds an FC to the same Context and captures the
 * written lines in a RecordingDocument.
 */
#include "app/file_specs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "context/context.h"
#include "output/insert_include_file.h"
#include "policies/fc.h"
#include "support/recording_document.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class FileSpecsTest : public ::testing::Test {
protected:
    TempFolder temp{"file_specs"};
    // Members are initialised in declaration order, so temp is built before its Path is read here.
    fs::path dir = temp.Path();
    Context context;

    void SetUp() override {
        // An ASSERT in SetUp ends the test before any file is written into a folder that does not
        // exist.
        ASSERT_TRUE(temp.Made());
        context.runParameters.consoleEcho = 0;
    }

    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = dir / name;
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path) << text;
        return path.string();
    }
    static std::vector<std::string> List(const StringList& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.count; ++i) out.emplace_back(list.TextAt(i));
        return out;
    }
    std::string Log() const { return context.pendingLog.str(); }
};

TEST_F(FileSpecsTest, SteeringFileLinesNameTheirOwnFiles) {
    const std::string a = Write("a.txt", "x\n");
    const std::string b = Write("b.txt", "y\n");
    const std::string first = a + " /RTF local.pol";
    const std::string last = " " + b;  // a leading blank is no comment
    // The file has four lines. The ones opening with '#' and '!' are logged and skipped, so two
    // entries remain, each keeping its whole line.
    const std::string steering = Write("run.stf", first + "\n# " + a + "\n! note\n" + last + "\n");

    // With the first argument true, the second names a steering file; the spec and policy
    // arguments are left empty.
    ASSERT_TRUE(ExpandFileSpecs(true, TextString(steering.c_str()), TextString(), TextString(), context, true));
    EXPECT_EQ(List(context.inputFiles), (std::vector<std::string>{a, b}));
    // The second line names no policy, so its entry is empty and the lists keep the same length.
    EXPECT_EQ(List(context.policyFiles), (std::vector<std::string>{"local.pol", ""}));
    EXPECT_EQ(List(context.steeringLines), (std::vector<std::string>{first, last}));
    EXPECT_EQ(Log(), "SESSION: INFO: Steering file: Ignoring comment line \"# " + a +
                         "\"\nSESSION: INFO: Steering file: Ignoring comment line \"! note\"");
}

TEST_F(FileSpecsTest, MissingSteeringFileFails) {
    const std::string name = (dir / "none.stf").string();
    EXPECT_FALSE(ExpandFileSpecs(true, TextString(name.c_str()), TextString(), TextString(), context, true));
    EXPECT_EQ(Log(), "SESSION: ERROR: Can't open " + name + "\": No such file or directory");
    EXPECT_EQ(context.inputFiles.count, 0);
}

TEST_F(FileSpecsTest, WildcardMatchesAreSortedWithoutDirectories) {
    MessageRecorder messages(context);
    context.sink.reportingLevel = 10;  // warnings are shown
    context.sink.suppressWarning = 0;
    const std::string c = Write("c.txt", "");
    const std::string a = Write("a.txt", "1\n");
    const std::string b = Write("B.txt", "2\n");
    // A folder that matches the pattern is left out of the list.
    fs::create_directories(dir / "d.txt");
    const std::string spec = (dir / "*.txt").string();

    ASSERT_TRUE(ExpandFileSpecs(false, TextString(), TextString(spec.c_str()), TextString("p.pol"), context, true));
    // The order ignores case: sorted by bytes, "B.txt" would come first, since 'B' is 66 and 'a'
    // is 97.
    EXPECT_EQ(List(context.inputFiles), (std::vector<std::string>{a, b, c}));
    EXPECT_EQ(List(context.policyFiles), (std::vector<std::string>{"p.pol", "p.pol", "p.pol"}));
    EXPECT_EQ(List(context.steeringLines), (std::vector<std::string>{"", "", ""}));
    // Only c.txt is empty, so there is exactly one warning.
    EXPECT_EQ(messages.Count("WARNING: File is empty "), 1);
}

TEST_F(FileSpecsTest, QuotedAndBlankSeparatedSpecifications) {
    const std::string spaced = Write("my file.txt", "x\n");
    const std::string a = Write("a.txt", "x\n");
    const std::string prefix = dir.string() + "/";
    // The expected list shows that the second quoted name is also taken from the folder written
    // before the first.
    const std::string quoted = prefix + "\"my file.txt\" \"a.txt\"";
    ExpandFileSpecs(false, TextString(), TextString(quoted.c_str()), TextString(), context, true);
    EXPECT_EQ(List(context.inputFiles), (std::vector<std::string>{spaced, a}));

    // A fresh Context keeps the entries of the first call out of this check.
    Context words;
    words.runParameters.consoleEcho = 0;
    // A name that matches no file is dropped, and a file named twice is listed twice.
    const std::string both = a + " " + prefix + "none.txt " + a;
    ExpandFileSpecs(false, TextString(), TextString(both.c_str()), TextString(), words, true);
    EXPECT_EQ(List(words.inputFiles), (std::vector<std::string>{a, a}));
}

class IncludeFileTest : public FileSpecsTest {
protected:
    FC set;
    RecordingDocument document;
    void SetUp() override {
        FileSpecsTest::SetUp();
        // The FC must know the Context before InsertIncludeFile is called with it.
        set.SetContext(&context);
    }
};

TEST_F(IncludeFileTest, CopiesTheFileBetweenComments) {
    const std::string name = Write("inc.html", "one\n  two\n<b>three</b>\n");
    EXPECT_EQ(InsertIncludeFile(&document, TextString(name.c_str()), &set), 1);
    // The document gets a blank line, a start comment with the bare file name, the file's lines
    // unchanged (leading blanks and markup kept), an end comment and a blank line.
    EXPECT_EQ(document.Texts(),
              (std::vector<std::string>{"", "<!-- Start of include file \"inc.html\" -->", "one", "  two",
                                        "<b>three</b>", "<!--   End of include file \"inc.html\" -->", ""}));
}

TEST_F(IncludeFileTest, LooksInTheIncludeDirectory) {
    Write("head.inc", "h\n");
    context.includeDirectorySwitch = 1;
    // With the switch set, a bare name is looked for in this folder; the trailing '/' joins the
    // folder to the name.
    context.includeDirectory.Assign((dir.string() + "/").c_str());
    EXPECT_EQ(InsertIncludeFile(&document, TextString("head.inc"), &set), 1);
    // Index 2 is the file's first line, after the blank line and the start comment.
    EXPECT_EQ(document.Texts().at(2), "h");
}

TEST_F(IncludeFileTest, MissingFileLeavesAComment) {
    MessageRecorder messages(context);
    const std::string name = (dir / "none.html").string();
    EXPECT_EQ(InsertIncludeFile(&document, TextString(name.c_str()), &set), 0);
    // A missing file still writes a comment into the document, between blank lines, and the call
    // returns 0.
    EXPECT_EQ(document.Texts(),
              (std::vector<std::string>{"", "<!-- Failed to find include file \"none.html\" -->", ""}));
    EXPECT_EQ(messages.Count("ERROR: Failed to find include file \"none.html\""), 1);
}

}  // namespace
