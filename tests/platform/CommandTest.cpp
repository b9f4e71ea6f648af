/*
 * Exercises the DOS command interpreter behind dos::RunCommand: batch files, built-in commands,
 * variables, redirection and the start of host programs. Tests write batch files and small shell
 * scripts into a scratch directory, run a line, then compare the exit status, the captured output
 * and the files left behind. The logs are mostly appended to, so tests that loop over cases delete
 * them before each run. Some tests also change the environment, the drives or standard input of
 * the test process itself, so the order of their steps matters.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/Dos.h"
#include "platform/Machine.h"
#include "tests/support/ScratchDir.h"

namespace {

// Reads the text screen from the machine's memory. A cell is two bytes with the character first,
// so a row of 80 takes 160 bytes. Blanks at the end of a row are cut, but its line end stays: an
// empty screen gives 25 newlines.
std::string ScreenText() {
    std::string text;
    for (int row = 0; row < 25; ++row) {
        std::string line;
        for (int c = 0; c < 80; ++c)
            line += char(pc::PhysRead8(pc::kTextBase + uint32_t(row * 160 + c * 2)));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + "\n";
    }
    return text;
}

// DOS line ends, as the system and DOS editors write batch files.
std::string Batch(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With COMSPEC set, lines go to a separate interpreter program, which the last test
        // covers; a value from the developer's shell would send the other tests there too.
        unsetenv("COMSPEC");
        pc::Reset();
        dos::EchoToTextScreen(true);
        // Programs of the tests: each argument on a line of their own, an exit
        // status, words to standard output.
        dir.WriteProgram("args",
                         "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> args.out\n");
        // Unlike args, which appends to args.out in the current directory, this leaves no trace
        // but its exit status.
        dir.WriteProgram("status", "#!/bin/sh\nexit \"$1\"\n");
        dir.WriteProgram("say", "#!/bin/sh\necho \"$@\"\n");
    }
    // The capture works on the file descriptors, so it holds what child programs write as well as
    // the interpreter's own messages. Both texts are replaced on the next call.
    int Run(const std::string& line) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int status = dos::RunCommand(line.c_str());
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return status;
    }

    ScratchDir dir{ScratchDir::kCurrentDirectory};
    std::string out, err;
};

TEST_F(CommandTest, BatchFileWithCallErrorlevelGotoAndParameters) {
    // IF ERRORLEVEL n holds for n or more, so the higher value is tested first: the 3 from sub
    // fails the test for 4 and passes the one for 3. Without the jump past it, the "too high" line
    // would be logged as well.
    dir.Write("MAIN.BAT", Batch({
                              "@ECHO OFF",
                              "REM the system's own batch files start like this",
                              "CALL sub %1 \"two words\"",
                              "IF ERRORLEVEL 4 GOTO too_high",
                              "IF ERRORLEVEL 3 GOTO three",
                              "ECHO not reached>>LOG.TXT",
                              ":too_high",
                              "ECHO too high>>LOG.TXT",
                              "GOTO end",
                              ":three",
                              "ECHO three %1 100%%>>LOG.TXT",
                              ":END",
                          }));
    dir.Write("sub.bat", Batch({"@echo off", "echo sub %0 %1 %2>>log.txt", "status 3"}));
    // The 3 set inside sub.bat outlives both the return to the caller and the ECHO after it, and
    // becomes the status of the whole run. %2 keeps its quotes when expanded.
    EXPECT_EQ(Run("MAIN first"), 3);
    // The file took the name the first writer gave it; later ones found it.
    EXPECT_EQ(dir.Read("log.txt"), "sub sub first \"two words\"\nthree first 100%\n");
    EXPECT_EQ(out, "");  // ECHO OFF: no line is shown

    // Status 0 meets only the second condition, 1 meets neither, and 2 or 200 only the first. For
    // 1 no log is written, and reading the missing file gives an empty string.
    dir.Write("STEP.BAT", Batch({"@ECHO OFF", "status %1",
                                 "IF ERRORLEVEL 2 ECHO at least two>>STEP.TXT",
                                 "IF NOT ERRORLEVEL 1 ECHO zero>>STEP.TXT"}));
    struct Case {
        const char* line;
        int status;
        const char* log;
    } cases[] = {
        {"STEP 0", 0, "zero\n"},
        {"step.bat 1", 1, ""},
        {"C:STEP 2", 2, "at least two\n"},
        {"CALL STEP 200", 200, "at least two\n"},
    };
    for (const Case& c : cases) {
        std::remove(dir.Host("STEP.TXT").c_str());
        EXPECT_EQ(Run(c.line), c.status) << c.line;
        EXPECT_EQ(dir.Read("STEP.TXT"), c.log) << c.line;
    }
}

TEST_F(CommandTest, ProgramsGiveTheirExitStatus) {
    struct Case {
        const char* line;
        int status;
    } cases[] = {
        {"status 3", 3},
        {"status 0", 0},
        {"STATUS.EXE 5", 5},   // NAME.EXE runs NAME, found without regard to case
        {"Status.Com 6", 6},
        {"sh -c \"exit 7\"", 7},
        {"sh -c \"kill -9 $$\"", 128 + 9},
    };
    // ExecErrno stays 0 whatever the status, which tells a program that ran and failed from one
    // that never started. A program ended by a signal reports 128 plus the signal number, so 9
    // gives 137.
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), c.status) << c.line;
        EXPECT_EQ(dos::ExecErrno(), 0) << c.line;
    }
}

TEST_F(CommandTest, ProgramsThatCannotRun) {
    // MZ opens a DOS executable. The file is found but cannot run here, so the error is 3, where a
    // missing program gives 1.
    dir.Write("OLD.EXE", "MZ\x90\x00 a program for the old machine");
    // The failure happens inside the batch file, yet -1 and the error number must reach the caller
    // of RunCommand.
    dir.Write("GO.BAT", Batch({"@echo off", "call povtrace_missing SCENE ZOBRAPOV.DEF"}));
    struct Case {
        const char* line;
        int execErrno;
    } cases[] = {
        {"nosuchprogram", 1},
        {"NOSUCH.EXE arg", 1},
        {"C:\\NOSUCHDIR\\X.EXE", 1},
        {"OLD.EXE", 3},
        {"GO.BAT", 1},  // the render hand-off reports "No such file"
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), -1) << c.line;
        EXPECT_EQ(dos::ExecErrno(), c.execErrno) << c.line;
        EXPECT_NE(err, "") << c.line;
    }
    // A later program that runs clears the error number.
    EXPECT_EQ(Run("status 1"), 1);
    EXPECT_EQ(dos::ExecErrno(), 0);
}

TEST_F(CommandTest, ArgumentsAreNeverSplitOrExecuted) {
    dir.Write("canary.txt", "x");
    // Only blanks outside double quotes divide arguments. Single quotes, semicolons, dollar signs
    // and backquotes are plain characters, so $(touch pwned1) arrives as two words. Had a host
    // shell read the line, canary.txt would be gone or a pwned file would exist.
    EXPECT_EQ(Run("args \"my file.mdl\" semi;colon \"a;rm canary.txt\" 'q' $(touch pwned1) "
                  "`touch pwned2` \"$HOME\" plain&&touch pwned3"),
              0);
    EXPECT_EQ(dir.Read("args.out"),
              "[my file.mdl]\n[semi;colon]\n[a;rm canary.txt]\n['q']\n[$(touch]\n[pwned1)]\n"
              "[`touch]\n[pwned2`]\n[$HOME]\n[plain&&touch]\n[pwned3]\n");
    EXPECT_TRUE(dir.Exists("canary.txt"));
    for (const char* f : {"pwned1", "pwned2", "pwned3"}) EXPECT_FALSE(dir.Exists(f)) << f;

    // Through a batch file's parameters too.
    std::remove(dir.Host("args.out").c_str());
    dir.Write("PASS.BAT", Batch({"@args %1 %2"}));
    // %1 expands with its double quotes, which is what keeps the name with a blank in one piece
    // when the expanded line is divided again.
    EXPECT_EQ(Run("PASS \"name with blank;x\" 'it''s'"), 0);
    EXPECT_EQ(dir.Read("args.out"), "[name with blank;x]\n['it''s']\n");
}

TEST_F(CommandTest, DosPathsReachProgramsAsHostPaths) {
    dir.Write("Sub/File.txt", "x");
    // The first three arguments are DOS paths: one with a drive, one relative, and one from the
    // root, made by cutting the three characters "C:\" off the directory. They become full host
    // paths in the case found on disk. Words that begin with - or + keep their backslashes, and
    // words with forward slashes pass unchanged.
    std::string line = "args " + dir.Dos() + "\\SUB\\FILE.TXT sub\\file.txt \\" +
                       dir.Dos().substr(3) + "\\Sub -opt\\x +y\\z plain/path /C";
    EXPECT_EQ(Run(line), 0);
    std::string host = dir.Host("Sub/File.txt");
    EXPECT_EQ(dir.Read("args.out"), "[" + host + "]\n[" + host + "]\n[" + dir.Host("Sub") +
                                        "]\n[-opt\\x]\n[+y\\z]\n[plain/path]\n[/C]\n");
}

TEST_F(CommandTest, ProgramsAreFoundByDosPathAndAlongThePath) {
    dir.WriteProgram("tools/Render", "#!/bin/sh\necho rendered > rendered.txt\n");
    // Directory and program are matched without regard to case, and the .EXE is dropped to find
    // the file Render.
    EXPECT_EQ(Run(dir.Dos() + "\\TOOLS\\RENDER.EXE"), 0);
    EXPECT_TRUE(dir.Exists("rendered.txt"));
    EXPECT_EQ(Run("TOOLS\\render"), 0);
    // A PATH may hold host directories and, set from a batch file, DOS ones.
    std::string path = getenv("PATH");
    setenv("PATH", (dir.Host("tools") + ":" + path).c_str(), 1);
    EXPECT_EQ(Run("RENDER"), 0);
    setenv("PATH", path.c_str(), 1);
    // With the old PATH back the name is unknown again, so the run before this did find it through
    // the added directory.
    EXPECT_EQ(Run("RENDER"), -1);
    // %PATH% expands to the host's list, divided by colons, and a DOS directory follows after ';'.
    // The search has to cope with both forms in one value.
    dir.Write("P.BAT", Batch({"@SET PATH=%PATH%;" + dir.Dos() + "\\TOOLS", "@render"}));
    EXPECT_EQ(Run("P"), 0);
}

TEST_F(CommandTest, VariablesStayInTheInterpreter) {
    // The file gets one line per run, ended by '|' so that an empty value still shows. The script
    // cannot tell an empty variable from an unset one.
    dir.WriteProgram("showvar", "#!/bin/sh\nprintf '%s|\\n' \"$ZOBRA_TEST_VAR\" >> var.out\n");
    dir.Write("VARS.BAT", Batch({
                              "@ECHO OFF",
                              "SET zobra_test_var=hello world",
                              "ECHO %ZOBRA_TEST_VAR%/%NOSUCHVAR%/%%/50%>>LOG.TXT",
                              "showvar",
                              "SET ZOBRA_TEST_VAR=",
                              "showvar",
                          }));
    EXPECT_EQ(Run("VARS"), 0);
    // Taken piece by piece: the variable's value, nothing for the unknown name, %% as one percent
    // sign, and 50 with the lone % after it dropped.
    EXPECT_EQ(dir.Read("LOG.TXT"), "hello world//%/50\n");
    EXPECT_EQ(dir.Read("var.out"), "hello world|\n|\n");
    // Child programs saw the value, but the environment of the calling process must stay
    // untouched, under either spelling of the name.
    EXPECT_EQ(getenv("ZOBRA_TEST_VAR"), nullptr);
    EXPECT_EQ(getenv("zobra_test_var"), nullptr);
}

TEST_F(CommandTest, Conditions) {
    dir.Write("cube.mdl", "x");
    dir.MakeDir("Sub");
    // A directory is tested for by asking for NUL inside it, the usual DOS way. Without an
    // argument the last line expands to IF ==y, which must count as false and not stop the batch
    // file.
    dir.Write("T.BAT", Batch({
                           "@ECHO OFF",
                           "IF EXIST CUBE.MDL ECHO exist>>LOG.TXT",
                           "IF NOT EXIST none.mdl ECHO not exist>>LOG.TXT",
                           "IF EXIST *.MDL ECHO wild>>LOG.TXT",
                           "IF EXIST SUB\\NUL ECHO dir>>LOG.TXT",
                           "IF EXIST NOSUB\\NUL ECHO no dir>>LOG.TXT",
                           "IF \"%1\"==\"\" ECHO empty>>LOG.TXT",
                           "IF NOT \"%1\"==\"x\" ECHO not x>>LOG.TXT",
                           "IF %1==y ECHO y>>LOG.TXT",
                       }));
    struct Case {
        const char* line;
        const char* log;
    } cases[] = {
        {"T", "exist\nnot exist\nwild\ndir\nempty\nnot x\n"},
        {"T y", "exist\nnot exist\nwild\ndir\nnot x\ny\n"},
        {"T x", "exist\nnot exist\nwild\ndir\n"},
    };
    for (const Case& c : cases) {
        std::remove(dir.Host("LOG.TXT").c_str());
        Run(c.line);
        EXPECT_EQ(dir.Read("LOG.TXT"), c.log) << c.line;
    }
}

TEST_F(CommandTest, BatchFlow) {
    // The cases run as "FLOW a b". A GOTO without a matching label ends the batch file. SHIFT
    // moves the parameters down by one, so %0 becomes a and %1 becomes b. ECHO removes a single
    // separator after its name, so four blanks leave three. A label is compared by its first word,
    // without regard to case.
    struct Case {
        std::vector<std::string> lines;
        const char* log;
    } cases[] = {
        {{"@ECHO OFF", "ECHO one>>LOG.TXT", "GOTO nowhere", "ECHO two>>LOG.TXT"}, "one\n"},
        {{"@ECHO OFF", "ECHO a>>LOG.TXT", "EXIT", "ECHO b>>LOG.TXT"}, "a\n"},
        // A batch file started without CALL takes the place of the caller.
        {{"@ECHO OFF", "SECOND", "ECHO not reached>>LOG.TXT"}, "second\n"},
        {{"@ECHO OFF", "CALL SECOND", "ECHO back>>LOG.TXT"}, "second\nback\n"},
        {{"@ECHO OFF", "SHIFT", "ECHO %0 %1>>LOG.TXT"}, "a b\n"},
        {{"@ECHO OFF", "ECHO.>>LOG.TXT", "ECHO:x>>LOG.TXT", "  :label", "ECHO    spaced>>LOG.TXT"},
         "\nx\n   spaced\n"},
        {{"@ECHO OFF", "GOTO :skip", "ECHO no>>LOG.TXT", ":SKIP extra words", "ECHO yes>>LOG.TXT"},
         "yes\n"},
    };
    dir.Write("SECOND.BAT", Batch({"@ECHO second>>LOG.TXT"}));
    for (const Case& c : cases) {
        std::remove(dir.Host("LOG.TXT").c_str());
        dir.Write("FLOW.BAT", Batch(c.lines));
        Run("FLOW a b");
        // The second line names the case in a failure message, since the first is the same in all
        // of them.
        EXPECT_EQ(dir.Read("LOG.TXT"), c.log) << c.lines[1];
    }
}

TEST_F(CommandTest, EchoOnShowsEachLineAfterThePrompt) {
    dir.Write("LOUD.BAT", Batch({"ECHO hello", "@ECHO quiet", "REM x"}));
    Run("LOUD");
    // An @ hides the command line but not what the command prints. REM prints nothing itself, yet
    // its line is shown.
    EXPECT_EQ(out, dir.Dos() + ">ECHO hello\nhello\nquiet\n" + dir.Dos() + ">REM x\n");
}

TEST_F(CommandTest, ARewrittenBatchFileGoesOnAtTheSameLine) {
    // The modeller rewrites its loop batch file while that file runs.
    dir.WriteProgram("rewrite",
                     "#!/bin/sh\nprintf '@ECHO OFF\\r\\nREM a line much longer than the one it "
                     "replaces\\r\\nECHO new>>LOG.TXT\\r\\n' > LOOP.BAT\n");
    // The interpreter has to keep its place as a line number. The first two lines take 20 bytes,
    // and in the new file byte 20 falls inside the long REM line, so going on from a byte offset
    // would read half a remark.
    dir.Write("LOOP.BAT", Batch({"@ECHO OFF", "rewrite", "ECHO old>>LOG.TXT"}));
    Run("LOOP");
    EXPECT_EQ(dir.Read("LOG.TXT"), "new\n");
}

TEST_F(CommandTest, DirectoryAndDriveChangesLast) {
    dir.MakeDir("Sub");
    // The drive map is put in place before Reinitialize, so that D: is known when the lines below
    // use it.
    setenv("ZOBRA_DRIVES", ("D=" + dir.Host("Sub")).c_str(), 1);
    dos::Reinitialize();
    // The last two lines fail with a message each, but must neither undo the first change nor move
    // elsewhere.
    dir.Write("CHANGE.BAT", Batch({"@CD SUB", "@CD \\NOSUCHDIR", "@Q:"}));
    Run("CHANGE");
    char cwd[dos::kMaxPath];
    ASSERT_TRUE(dos::GetCwd(cwd, sizeof cwd));
    // The change outlives the batch file, and the directory is reported in its case on disk, Sub,
    // not as typed.
    EXPECT_EQ(std::string(cwd), dir.Dos() + "\\Sub");
    EXPECT_NE(err.find("Invalid directory"), std::string::npos);
    EXPECT_NE(err.find("Invalid drive"), std::string::npos);

    ASSERT_TRUE(dos::ChDir(dir.Dos().c_str()));
    EXPECT_EQ(Run("D:"), 0);
    // Drives count from 1 for A:, so D: is 4.
    EXPECT_EQ(dos::GetDrive(), 4);
    // The program is named by its full path on another drive, yet writes args.out where the
    // current drive points: the directory Sub.
    EXPECT_EQ(Run(dir.Dos() + "\\args x"), 0);  // runs in D:'s directory
    EXPECT_EQ(dir.Read("Sub/args.out"), "[x]\n");
    EXPECT_EQ(Run("CD"), 0);
    EXPECT_EQ(out, "D:\\\n");
}

TEST_F(CommandTest, FileCommands) {
    dir.Write("cube.mdl", "cube");
    dir.Write("a.tmp", "x");
    dir.Write("B.TMP", "x");
    dir.Write("crlf.txt", "one\r\ntwo\r\n");
    dir.MakeDir("Sub");
    // The order matters: the second COPY must run before REN to take both .MDL files along. Copies
    // made by wildcard keep the source's name on disk. DEL on a missing file complains, but the
    // lines after it still run.
    dir.Write("F.BAT", Batch({
                           "@ECHO OFF",
                           "COPY CUBE.MDL COPY.MDL",
                           "COPY *.MDL SUB",
                           "REN COPY.MDL RENAMED.MDL",
                           "DEL *.TMP",
                           "DEL NONE.TMP",
                           "TYPE CRLF.TXT>TYPED.TXT",
                           "MD NEWDIR",
                           "MD GONE",
                           "RD GONE",
                       }));
    Run("F");
    EXPECT_EQ(dir.Read("Sub/cube.mdl"), "cube");
    EXPECT_EQ(dir.Read("Sub/COPY.MDL"), "cube");
    EXPECT_EQ(dir.Read("RENAMED.MDL"), "cube");
    EXPECT_FALSE(dir.Exists("COPY.MDL"));
    EXPECT_FALSE(dir.Exists("a.tmp"));
    EXPECT_FALSE(dir.Exists("B.TMP"));
    // TYPE passes the text on with plain line feeds, so the carriage returns of the source are
    // gone.
    EXPECT_EQ(dir.Read("TYPED.TXT"), "one\ntwo\n");
    EXPECT_TRUE(dir.Exists("NEWDIR"));
    EXPECT_FALSE(dir.Exists("GONE"));
    EXPECT_NE(err.find("File not found"), std::string::npos);
    EXPECT_NE(out.find("1 file(s) copied"), std::string::npos);
}

TEST_F(CommandTest, Redirections) {
    dir.Write("in.txt", "from a file\n");
    EXPECT_EQ(Run("say hello > OUT.TXT"), 0);
    EXPECT_EQ(Run("say again>>out.txt"), 0);
    EXPECT_EQ(dir.Read("OUT.TXT"), "hello\nagain\n");
    // The > inside quotes belongs to the argument; the one outside sends the output to NUL, so
    // nothing is captured.
    EXPECT_EQ(Run("say \"a>b\" >NUL"), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(Run("say \"a>b\""), 0);
    EXPECT_EQ(out, "a>b\n");
    EXPECT_EQ(Run("cat < IN.TXT > COPY.TXT"), 0);
    EXPECT_EQ(dir.Read("COPY.TXT"), "from a file\n");
    // A pipe runs nothing.
    Run("say a | args b");
    EXPECT_NE(err.find("Pipes are not supported"), std::string::npos);
    // args would have made this file, so its absence shows that the right side of the pipe did not
    // run either.
    EXPECT_FALSE(dir.Exists("args.out"));
}

TEST_F(CommandTest, ProgramOutputReachesTheTextScreen) {
    dir.WriteProgram("talk",
                     "#!/bin/sh\nprintf 'to stdout\\n'\n"
                     "printf '\\033[1mbold\\033[0m \\303\\251t\\303\\251\\n' >&2\n");
    EXPECT_EQ(Run("talk"), 0);
    EXPECT_EQ(out, "to stdout\n");
    EXPECT_NE(err.find("bold"), std::string::npos);
    // Both streams land on the screen in the order written. The colour sequences are removed, and
    // the two UTF-8 bytes of an accented letter show as one question mark.
    const std::string screen = "to stdout\nbold ?t?\n\n";
    EXPECT_EQ(ScreenText().substr(0, screen.size()), screen);
}

TEST_F(CommandTest, TheInteractiveShellNeedsATerminal) {
    // Standard input is swapped for /dev/null, so the result is the same when the tests are
    // started from a terminal. The saved copy is put back further down, before the line that must
    // work without a terminal.
    int saved = dup(STDIN_FILENO);
    int null = open("/dev/null", O_RDONLY);
    ASSERT_GE(null, 0);
    dup2(null, STDIN_FILENO);
    close(null);
    EXPECT_EQ(Run("COMMAND.COM"), -1);
    EXPECT_EQ(dos::ExecErrno(), 1);
    EXPECT_NE(err, "");
    // A path with neither capitals nor the .COM ending must be recognised as the interpreter too.
    EXPECT_EQ(Run("c:\\dos\\command"), -1);
    dup2(saved, STDIN_FILENO);
    close(saved);
    // With arguments it is a second interpreter.
    EXPECT_EQ(Run("COMMAND /C status 4"), 4);
}

TEST_F(CommandTest, ComspecNamesTheInterpreter) {
    const std::string program = std::string(ZOBRA_BINARY_DIR) + "/platform/command";
    ASSERT_TRUE(dir.Exists(program));
    dir.Write("SHOW.BAT", Batch({"@args %1 %2", "@status 2"}));
    setenv("COMSPEC", program.c_str(), 1);
    EXPECT_EQ(Run("status 4"), 4);
    EXPECT_EQ(Run("SHOW \"a b\" c"), 2);
    EXPECT_EQ(dir.Read("args.out"), "[a b]\n[c]\n");
    setenv("COMSPEC", dos::ToDosPath(program).c_str(), 1);  // a DOS path works too
    EXPECT_EQ(Run("status 5"), 5);
    // An interpreter that cannot be found is an error; there is no quiet return to the built-in
    // one, which would have given 5.
    setenv("COMSPEC", "/nonexistent/command", 1);
    EXPECT_EQ(Run("status 5"), -1);
    EXPECT_EQ(dos::ExecErrno(), 1);
    // The last line below must run in the built-in interpreter again, since it starts the separate
    // program by itself.
    unsetenv("COMSPEC");

    // The program on its own: "command FILE.BAT args".
    std::remove(dir.Host("args.out").c_str());
    // The double quotes hand the whole script to sh, which then takes 'x y' as one word. The
    // interpreter thus gets an argument with a blank and no quotes, and must keep it whole as %1.
    EXPECT_EQ(Run("sh -c \"" + program + " SHOW.BAT 'x y' z\""), 2);
    EXPECT_EQ(dir.Read("args.out"), "[x y]\n[z]\n");
}

}  // namespace
