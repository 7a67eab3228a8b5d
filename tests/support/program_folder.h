// A test that runs the real program on a temporary folder of its own: the
// folder, the files written into it, and runs of the program in it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "support/program_run.h"
#include "support/temp_folder.h"

class ProgramFolderTest : public testing::Test {
protected:
    // The folder is named from `prefix`.
    explicit ProgramFolderTest(std::string_view prefix) : temp(prefix) {}

    TempFolder temp;
    std::filesystem::path folder = temp.Path();

    void SetUp() override { ASSERT_TRUE(temp.Made()); }
    void Write(const std::string& name, const std::string& content) const {
        ASSERT_TRUE(WriteWhole(folder / name, content));
    }
    // `vendrel arguments` in the folder, after the command words `prefix`.
    ProgramRun Run(const std::string& arguments, const std::string& prefix = "") const {
        return RunVendrel(folder, arguments, prefix);
    }
};
