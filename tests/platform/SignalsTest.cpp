// The end signals in a process of their own: noted, acted on at the next
// poll through the exit handlers, a second one during them ending at once,
// and the interpreter's quiet spell over a program it runs.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/Dos.h"
#include "platform/HeadlessHost.h"
#include "platform/Host.h"
#include "platform/Signals.h"

namespace {

int g_report = -1;
bool g_secondSignal = false;

void Report(char c) {
    if (write(g_report, &c, 1) != 1) _exit(97);
}

void ExitHandler() {
    Report('x');
    if (g_secondSignal) raise(SIGHUP);
}

bool Handled(int number) {
    struct sigaction now {};
    sigaction(number, nullptr, &now);
    return now.sa_handler != SIG_IGN && now.sa_handler != SIG_DFL;
}

// The child's exit status and what it reported on the way.
struct Ending {
    int code = -1;
    std::string reports;
};

template <class Body>
Ending InChild(Body body) {
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        g_report = pipeFds[1];
        for (int number : {SIGTERM, SIGHUP, SIGINT, SIGXFSZ}) signal(number, SIG_DFL);
        auto host = pc::HeadlessHost::FromText("wait 100000\n", nullptr);
        pc::SetHost(host.get());
        std::atexit(ExitHandler);
        body();
        _exit(99);
    }
    close(pipeFds[1]);
    Ending ending;
    char c;
    while (read(pipeFds[0], &c, 1) == 1) ending.reports += c;
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ending.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ending;
}

TEST(Signals, AnEndSignalEndsAtTheNextPollThroughTheExitHandlers) {
    struct Case {
        int number;
        bool second;
        int code;
    };
    for (const Case c : {Case{SIGTERM, false, 10}, Case{SIGHUP, false, 10}, Case{SIGINT, false, 10},
                         Case{SIGTERM, true, 128 + SIGHUP}}) {
        SCOPED_TRACE(std::to_string(c.number) + (c.second ? " and a second signal" : ""));
        const Ending ending = InChild([&] {
            g_secondSignal = c.second;
            pc::InstallEndSignals();
            raise(c.number);
            Report('a');  // still running: only noted
            pc::PumpHost();
        });
        EXPECT_EQ(ending.code, c.code);
        EXPECT_EQ(ending.reports, "ax");
    }
}

TEST(Signals, IgnoredSignalsStayIgnoredAndTheInterpreterRestoresTheHandler) {
    const Ending ending = InChild([] {
        signal(SIGHUP, SIG_IGN);  // as nohup leaves it
        pc::InstallEndSignals();
        Report(Handled(SIGHUP) ? 'H' : 'h');
        struct sigaction fileSize {};
        sigaction(SIGXFSZ, nullptr, &fileSize);
        Report(fileSize.sa_handler == SIG_IGN ? 'f' : 'F');
        // A Ctrl-C while the program runs is the program's alone.
        const std::string command = "kill -INT " + std::to_string(getpid());
        if (dos::RunCommand(command.c_str()) != 0) Report('?');
        Report(Handled(SIGINT) ? 'i' : 'I');
        pc::PumpHost();
        Report('r');  // ran on
        raise(SIGINT);
        pc::PumpHost();
    });
    EXPECT_EQ(ending.code, 10);
    EXPECT_EQ(ending.reports, "hfirx");
}

}  // namespace
