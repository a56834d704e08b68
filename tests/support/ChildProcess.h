#pragma once
// A forked copy of the test process that runs one function and exits: for
// code that may hang, and for kills at any moment of a write.

#include <chrono>
#include <functional>
#include <optional>
#include <sys/types.h>

class ChildProcess {
public:
    // The child exits with 0 after `body`, with 2 when it throws.
    explicit ChildProcess(const std::function<void()>& body);
    // A child still running is killed.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // SIGKILL, then waits for it.
    void Kill();
    // Its exit code, or nothing when it has not ended within `timeout` (it
    // is then killed) or ended by a signal.
    std::optional<int> Wait(std::chrono::milliseconds timeout);

private:
    pid_t Pid_ = -1;
};

// `kills` times: starts a child that runs `work` again and again, kills it
// after a random pause of up to `pause`, then runs `check`.
void KillWhileRunning(int kills, std::chrono::microseconds pause, const std::function<void()>& work,
                      const std::function<void()>& check);
