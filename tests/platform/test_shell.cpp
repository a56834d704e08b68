// The system shell's hand-over to the mail program and its open operation:
// xdg-email and xdg-open started with an argument list, and their exit
// status read as the shell's result.

#include "platform/Shell.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// A stub xdg-email or xdg-open first on the PATH that records its
// arguments, one per NUL, and exits with the status it is given.
class StubMailer : public ::testing::Test {
protected:
    void SetUp() override
    {
        OldPath_ = std::getenv("PATH");
        ::setenv("PATH", (Bin.Path() + ":" + OldPath_).c_str(), 1);
        ::setenv("STUB_RECORD", (Bin / "record").c_str(), 1);
    }
    void TearDown() override
    {
        ::setenv("PATH", OldPath_.c_str(), 1);
        ::unsetenv("STUB_RECORD");
    }

    void Install(const std::string& body, const std::string& program = "xdg-email")
    {
        WriteFile(Bin / program,
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$STUB_RECORD\"\n" + body);
        ::chmod((Bin / program).c_str(), 0755);
    }

    QStringList Recorded() const
    {
        QStringList args = QString::fromStdString(ReadFile(Bin / "record")).split(QChar(u'\0'));
        args.removeLast();
        return args;
    }

    TempDir Bin;

private:
    std::string OldPath_;
};

TEST_F(StubMailer, PassesTheFileAsOneArgumentAfterAttach)
{
    Install("exit 0\n");
    const QString file = QString::fromUtf8("/tmp/pellimar-x/2004_05_l'été \"$(touch x)\" ; `id` *.jpg");
    EXPECT_EQ(SystemShell().MailWithAttachment(file), seStarted);
    EXPECT_EQ(Recorded(), (QStringList{"--attach", file}));
}

TEST_F(StubMailer, ItsExitStatusIsTheResult)
{
    const std::pair<const char*, int> cases[] = {
        {"exit 0", seStarted},           {"exit 1", seMailFailed},  // a wrong command line
        {"exit 2", seAttachmentMissing},                            // a file that does not exist
        {"exit 3", seNoMailProgram},                                // no mail program to be found
        {"exit 4", seMailFailed},                                   // the mail program failed
        {"kill -9 $$", seMailFailed},
    };
    for (const auto& [body, result] : cases) {
        Install(std::string(body) + "\n");
        EXPECT_EQ(SystemShell().MailWithAttachment(QStringLiteral("/tmp/a.jpg")), result) << body;
    }
}

TEST_F(StubMailer, NoneOnThePathIsNoMailProgram)
{
    ::setenv("PATH", Bin.Path().c_str(), 1);
    EXPECT_EQ(SystemShell().MailWithAttachment(QStringLiteral("/tmp/a.jpg")), seNoMailProgram);
    // One that may not be run is not taken for one.
    WriteFile(Bin / "xdg-email", "#!/bin/sh\nexit 0\n");
    ::chmod((Bin / "xdg-email").c_str(), 0644);
    EXPECT_EQ(SystemShell().MailWithAttachment(QStringLiteral("/tmp/a.jpg")), seNoMailProgram);
}

TEST_F(StubMailer, AMailProgramStillRunningHasStartedAndGoesOn)
{
    // Stays, as xdg-email does with a mail program it had to start.
    Install("echo $$ > \"$STUB_RECORD.pid\"\nexec sleep 20\n");
    EXPECT_EQ(SystemShell().MailWithAttachment(QStringLiteral("/tmp/a.jpg")), seStarted);
    const pid_t pid = std::stoi(ReadFile(Bin / "record.pid"));
    EXPECT_EQ(::kill(pid, 0), 0) << "the mail program was stopped";
    ::kill(pid, SIGKILL);
}

// A folder goes to xdg-open as a file address; a missing or failing
// opener is a failure the caller reports.
TEST_F(StubMailer, OpenSaysWhetherTheDesktopsOpenerCould)
{
    const std::pair<const char*, bool> cases[] = {
        {"exit 0", true}, {"exit 2", false}, {"exit 3", false}, {"exit 4", false}, {"kill -9 $$", false},
    };
    for (const auto& [body, opened] : cases) {
        Install(std::string(body) + "\n", "xdg-open");
        EXPECT_EQ(SystemShell().Open(QString::fromUtf8("/tmp/l'été")), opened) << body;
        EXPECT_EQ(Recorded(), QStringList{"file:///tmp/l'%C3%A9t%C3%A9"}) << body;
    }
    ::setenv("PATH", Bin.Path().c_str(), 1);
    ::unlink((Bin / "xdg-open").c_str());
    EXPECT_FALSE(SystemShell().Open(QStringLiteral("/tmp")));
}

}  // namespace
