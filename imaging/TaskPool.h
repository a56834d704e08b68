#pragma once
// A fixed set of threads that run the parts of one job at once: the caller
// runs parts too and returns when every part is done. Several callers may
// run jobs at the same time; each part runs exactly once. A part may run a
// job of its own on the same pool: a caller takes every part of its job
// that no thread has taken, so it only ever waits for parts being run.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TTaskPool {
public:
    // `threads` besides each caller's own.
    explicit TTaskPool(int threads);
    // Waits for the threads to end; no job may be running.
    ~TTaskPool();
    TTaskPool(const TTaskPool&) = delete;
    TTaskPool& operator=(const TTaskPool&) = delete;

    // The cores that the calling thread may run on.
    static int Cores();
    // One pool for the program, sized from those cores, started at first
    // use.
    static TTaskPool& Shared();

    // How many parts can run at once: the pool's threads and the caller.
    int Size() const { return int(Threads_.size()) + 1; }
    // Threads waiting for work that no queued part will take: how many more
    // parts would start at once now.
    int Idle();
    // Runs part(0) to part(count - 1). Parts must not throw.
    void Run(int count, const std::function<void(int)>& part);

private:
    struct Job {
        const std::function<void(int)>* Part;
        int Count;
        int Next = 0;  // the first part not yet taken
        int Done = 0;
    };

    // Takes the next part of the job at the front, under the lock; false
    // when there is none.
    bool TakeFront(Job*& job, int& index);
    void Finish(Job& job);
    void Work();

    std::mutex Mutex_;
    std::condition_variable Queued_;
    std::condition_variable Finished_;
    std::deque<Job*> Queue_;
    bool Stopping_ = false;
    int Waiting_ = 0;  // threads waiting for a part
    std::vector<std::thread> Threads_;
};
