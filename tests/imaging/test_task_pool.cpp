#include "ChildProcess.h"

#include "imaging/TaskPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sched.h>
#include <thread>
#include <unistd.h>
#include <vector>

TEST(TaskPool, EveryPartRunsOnceAndRunReturnsWhenAllAreDone)
{
    TTaskPool pool(3);
    EXPECT_EQ(pool.Size(), 4);
    // Several callers at once, with jobs smaller and larger than the pool.
    constexpr int kCallers = 4;
    const int counts[kCallers] = {1, 3, 17, 200};
    std::vector<std::vector<std::atomic<int>>> runs;
    for (const int count : counts)
        runs.emplace_back(std::size_t(count));
    std::vector<std::thread> callers;
    std::atomic<int> unfinished{0};
    for (int c = 0; c < kCallers; ++c)
        callers.emplace_back([&, c] {
            for (int round = 0; round < 20; ++round)
                pool.Run(counts[c], [&](int i) { ++runs[std::size_t(c)][std::size_t(i)]; });
            // Run has returned: no part of this caller is still running.
            for (const auto& r : runs[std::size_t(c)])
                if (r != 20)
                    ++unfinished;
        });
    for (std::thread& t : callers)
        t.join();
    EXPECT_EQ(unfinished, 0);
    pool.Run(0, [](int) { FAIL() << "no part to run"; });
}

TEST(TaskPool, APoolWithoutThreadsRunsEverythingOnTheCaller)
{
    TTaskPool pool(0);
    EXPECT_EQ(pool.Size(), 1);
    const std::thread::id caller = std::this_thread::get_id();
    int runs = 0;
    pool.Run(5, [&](int) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        ++runs;
    });
    EXPECT_EQ(runs, 5);
}

TEST(TaskPool, APartMayRunAJobOfItsOwnOnTheSamePool)
{
    // In a child, so that a deadlock ends by the time limit. More outer
    // parts than threads: every thread waits in a job of its own while
    // outer parts are still queued.
    ChildProcess child([] {
        TTaskPool pool(2);
        constexpr int kOuter = 9;
        constexpr int kInner = 7;
        std::vector<std::atomic<int>> runs(std::size_t(kOuter * kInner));
        pool.Run(kOuter, [&](int i) { pool.Run(kInner, [&](int j) { ++runs[std::size_t(i * kInner + j)]; }); });
        const bool once = std::all_of(runs.begin(), runs.end(), [](const std::atomic<int>& r) { return r == 1; });
        ::_exit(once ? 0 : 1);
    });
    EXPECT_EQ(child.Wait(std::chrono::seconds(10)), 0);
}

TEST(TaskPool, CoresAreThoseTheThreadMayRunOn)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(TTaskPool::Cores(), CPU_COUNT(&all));
    // On a thread of its own, so that the test's threads keep their cores.
    int one = 0;
    std::thread([&] {
        int first = 0;
        while (!CPU_ISSET(first, &all))
            ++first;
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(first, &set);
        if (sched_setaffinity(0, sizeof set, &set) == 0)
            one = TTaskPool::Cores();
    }).join();
    EXPECT_EQ(one, 1);
}
