#include "ChildProcess.h"

#include <csignal>
#include <random>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

ChildProcess::ChildProcess(const std::function<void()>& body)
{
    Pid_ = ::fork();
    if (Pid_ < 0)
        throw std::runtime_error("cannot fork");
    if (Pid_ == 0) {
        int code = 0;
        try {
            body();
        } catch (...) {
            code = 2;
        }
        ::_exit(code);  // never back into the test runner
    }
}

ChildProcess::~ChildProcess()
{
    if (Pid_ > 0)
        Kill();
}

void ChildProcess::Kill()
{
    ::kill(Pid_, SIGKILL);
    ::waitpid(Pid_, nullptr, 0);
    Pid_ = -1;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (::waitpid(Pid_, &status, WNOHANG) == Pid_) {
            Pid_ = -1;
            return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= end) {
            Kill();
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void KillWhileRunning(int kills, std::chrono::microseconds pause, const std::function<void()>& work,
                      const std::function<void()>& check)
{
    std::mt19937 random(20040529);  // the same moments on every run
    std::uniform_int_distribution<long> moment(0, pause.count());
    for (int i = 0; i < kills; ++i) {
        {
            ChildProcess child([&] {
                for (;;)
                    work();
            });
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        }  // killed here
        check();
    }
}
