/*
 * Tests for starting viewer programs and finding them. StartProgram runs a program with one
 * argument and returns 0 or an errno value, and WaitForStartedPrograms reaps the children it
 * started. FindProgramOnPath searches PATH for an executable. SplitCommandWords and StartCommand
 * turn a command string into a program and its words. Most tests write a small shell script into a
 * fresh temporary folder, start it, wait, and then compare what the script wrote to a record file,
 * so every check must wait for the children before it reads.
 */
#include "platform/process_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder. folder can be built from temp only because temp is
// declared first, and members are initialised in declaration order.
class ProcessLaunchTest : public testing::Test {
protected:
    TempFolder temp{"process_launch"};
    fs::path folder = temp.Path();

    // If the folder could not be made, the test stops here before any script is written into it.
    void SetUp() override { ASSERT_TRUE(temp.Made()); }
    // Writes a /bin/sh script and marks it executable (0755) so it can be run directly. The
    // ofstream is a temporary, so the file is flushed and closed before chmod runs.
    fs::path Script(const std::string& name, const std::string& body) {
        fs::path script = folder / name;
        std::ofstream(script) << "#!/bin/sh\n" << body;
        chmod(script.c_str(), 0755);
        return script;
    }
};

TEST_F(ProcessLaunchTest, TheArgumentArrivesAsOneWordWithoutAShell) {
    const fs::path record = folder / "argv.txt";
    // The script records its argument count and then each argument in brackets. Any splitting or
    // expansion would show up as a different count or changed text.
    const fs::path script =
        Script("record", "{ echo \"$#\"; for a; do echo \"[$a]\"; done; } > '" + record.string() + "'\n");
    // The argument holds blanks, quotes, $HOME, a pipe, a semicolon and a glob, so any shell
    // between the test and the script would split, expand or run parts of it.
    const std::string argument = "/tmp/a b/\"q\" 'x' $HOME;|*.html";
    pid_t pid = 0;
    ASSERT_EQ(StartProgram(script.string(), argument, &pid), 0);
    EXPECT_GT(pid, 0);
    // The record is complete only after the script exits, so the children are waited for before
    // the file is read.
    WaitForStartedPrograms();
    EXPECT_EQ(ReadWhole(record), "1\n[" + argument + "]\n");
    // Reaped: no zombie is left to wait for.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    // ECHILD shows that WaitForStartedPrograms has already reaped the child, not merely that it is
    // still running.
    EXPECT_EQ(errno, ECHILD);
}

// A viewer holds none of the program's streams (a pipe the program writes
// to ends with the program), nor any other descriptor the program holds
// (here the two ends of a pipe, as a script's `3>&1` gives one), and runs
// in a session of its own.
TEST_F(ProcessLaunchTest, AProgramStartsOnDevNullInASessionOfItsOwn) {
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe(ends), 0);  // inherited as a program's descriptors are
    const fs::path record = folder / "streams.txt";
    // The script resolves fds 0, 1, 2 and both pipe ends through /proc, drops the "x" argument
    // with shift, and prints them. It then prints its own pid and field 6 of its /proc stat line,
    // which is the session id. A descriptor the script does not hold resolves to an empty line.
    const fs::path script =
        Script("streams", "for fd in 0 1 2 " + std::to_string(ends[0]) + " " + std::to_string(ends[1]) +
                              "; do set -- \"$@\" \"$(readlink /proc/$$/fd/$fd)\"; done\n"
                              "shift; printf '%s\\n' \"$@\" $$ \"$(cut -d' ' -f6 /proc/$$/stat)\" > '" +
                              record.string() + "'\n");
    pid_t pid = 0;
    const int started = StartProgram(script.string(), "x", &pid);
    // The ends are closed before the assertion, so a failed start does not leave them open in the
    // test process.
    close(ends[0]);
    close(ends[1]);
    ASSERT_EQ(started, 0);
    WaitForStartedPrograms();
    const std::string pidText = std::to_string(pid);
    // The expected record is /dev/null three times, then two empty lines for the pipe ends, then
    // the pid twice, because a session leader's session id equals its pid.
    EXPECT_EQ(ReadWhole(record), "/dev/null\n/dev/null\n/dev/null\n\n\n" + pidText + "\n" + pidText + "\n");
}

TEST_F(ProcessLaunchTest, AMissingProgramGivesTheSystemErrorNumber) {
    // A path that does not exist and an empty name both report ENOENT from the start call itself,
    // rather than 0.
    EXPECT_EQ(StartProgram((folder / "no such program").string(), "x"), ENOENT);
    EXPECT_EQ(StartProgram("", "x"), ENOENT);
}

TEST_F(ProcessLaunchTest, FinishedProgramsAreReapedAtTheNextStart) {
    pid_t first = 0;
    ASSERT_EQ(StartProgram("true", "x", &first), 0);
    // Give it time to end, then a further start reaps it.
    for (int i = 0; i < 200; ++i) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(first), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == first)
            break;
        usleep(10000);
    }
    // This second start is expected to reap the first child as a side effect, which the waitpid
    // check below confirms.
    ASSERT_EQ(StartProgram("true", "y"), 0);
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), -1);
    // Reaps the second child so that no process outlives the test.
    WaitForStartedPrograms();
}

TEST_F(ProcessLaunchTest, ProgramsAreFoundOnlyWhenExecutableOnPath) {
    Script("xdg-open", "exit 0\n");
    std::ofstream(folder / "not-executable") << "x";
    // PATH is saved and restored by hand because setenv changes it for the whole test process.
    const char* saved = std::getenv("PATH");
    std::string restore = saved != nullptr ? saved : "";
    // A directory that does not exist comes first, so the search must go on past it.
    setenv("PATH", ("/nonexistent:" + folder.string()).c_str(), 1);
    std::string found;
    EXPECT_TRUE(FindProgramOnPath("xdg-open", &found));
    EXPECT_EQ(found, (folder / "xdg-open").string());
    // A file on PATH without execute permission does not count as found.
    EXPECT_FALSE(FindProgramOnPath("not-executable", &found));
    EXPECT_FALSE(FindProgramOnPath("xdg-email", &found));
    // A full path to the script is accepted as well.
    EXPECT_TRUE(FindProgramOnPath((folder / "xdg-open").c_str(), &found));
    setenv("PATH", restore.c_str(), 1);
}

// The cases show the rules. Blanks and tabs separate words. Double and single quotes group text
// and can join onto bare text (a"b c"d gives ab cd). A backslash escapes outside single quotes and
// inside double quotes. Empty quotes give empty words. Nothing is expanded. An unclosed quote runs
// to the end, and a trailing backslash stays as it is.
TEST(SplitCommandWordsTest, BlanksSeparateQuotesGroupBackslashesEscape) {
    using Words = std::vector<std::string>;
    struct Case {
        const char* command;
        Words words;
    };
    const Case cases[] = {
        {"firefox", {"firefox"}},
        {"  firefox \t --private-window  ", {"firefox", "--private-window"}},
        {"\"/opt/My Browser/run\" --new", {"/opt/My Browser/run", "--new"}},
        {"'/opt/it''s here' x", {"/opt/its here", "x"}},
        {"/opt/My\\ Browser/run", {"/opt/My Browser/run"}},
        {"a\"b c\"d 'e\\f' \"g\\\"h\"", {"ab cd", "e\\f", "g\"h"}},
        {"run \"\" ''", {"run", "", ""}},
        {"$HOME ~/x *.html %1", {"$HOME", "~/x", "*.html", "%1"}},
        {"open \"unclosed rest", {"open", "unclosed rest"}},
        {"trailing\\", {"trailing\\"}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCommandWords(c.command), c.words) << c.command;
}

// The cases show that a command naming an existing program whole is run as is, so a path with a
// blank works unquoted. Any other command is split into words, and the file is appended as the
// last argument.
TEST_F(ProcessLaunchTest, ACommandIsAProgramNamedWholeOrSplitIntoWords) {
    const fs::path record = folder / "argv.txt";
    const std::string body = "{ echo \"$#\"; for a; do echo \"[$a]\"; done; } > '" + record.string() + "'\n";
    const fs::path plain = Script("run", body);
    fs::create_directory(folder / "my viewer");
    const fs::path blank = Script("my viewer/run", body);
    struct Case {
        std::string command;
        std::string received;
    };
    const Case cases[] = {
        {blank.string(), "1\n[file]\n"},
        {plain.string() + " -a 'b c'", "3\n[-a]\n[b c]\n[file]\n"},
        {"\"" + blank.string() + "\" -x", "2\n[-x]\n[file]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Removing the record first means a command that ran nothing cannot pass on the previous
        // case's output.
        fs::remove(record);
        ASSERT_EQ(StartCommand(c.command, "file"), 0);
        WaitForStartedPrograms();
        EXPECT_EQ(ReadWhole(record), c.received);
    }
    // Split at its blank, the path names no program.
    EXPECT_EQ(StartCommand((folder / "my viewer").string() + "/missing", "file"), ENOENT);
    // Blanks alone give no words and so no program, which is reported as ENOENT.
    EXPECT_EQ(StartCommand("  ", "file"), ENOENT);
}

}  // namespace
