#include "imaging/TaskPool.h"

#include <algorithm>
#include <sched.h>

TTaskPool::TTaskPool(int threads)
{
    for (int i = 0; i < threads; ++i)
        Threads_.emplace_back([this] { Work(); });
}

TTaskPool::~TTaskPool()
{
    {
        std::lock_guard<std::mutex> lock(Mutex_);
        Stopping_ = true;
    }
    Queued_.notify_all();
    for (std::thread& thread : Threads_)
        thread.join();
}

int TTaskPool::Cores()
{
    // The cores this thread may run on: fewer than the machine's under a
    // CPU set (taskset, a container), where more threads would only take
    // turns.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

TTaskPool& TTaskPool::Shared()
{
    static TTaskPool pool(Cores() - 1);
    return pool;
}

int TTaskPool::Idle()
{
    std::lock_guard<std::mutex> lock(Mutex_);
    int queued = 0;
    for (const Job* job : Queue_)
        queued += job->Count - job->Next;
    return std::max(0, Waiting_ - queued);
}

bool TTaskPool::TakeFront(Job*& job, int& index)
{
    if (Queue_.empty())
        return false;
    job = Queue_.front();
    index = job->Next++;
    // Once its last part is taken, a job leaves the queue.
    if (job->Next == job->Count)
        Queue_.pop_front();
    return true;
}

void TTaskPool::Finish(Job& job)
{
    if (++job.Done == job.Count)
        Finished_.notify_all();
}

void TTaskPool::Run(int count, const std::function<void(int)>& part)
{
    if (count <= 0)
        return;
    Job job{&part, count};
    std::unique_lock<std::mutex> lock(Mutex_);
    Queue_.push_back(&job);
    Queued_.notify_all();
    // The caller works on its own job only, so that it never waits for
    // another caller's part.
    while (job.Next < job.Count) {
        const int index = job.Next++;
        if (job.Next == job.Count)
            Queue_.erase(std::find(Queue_.begin(), Queue_.end(), &job));
        lock.unlock();
        part(index);
        lock.lock();
        Finish(job);
    }
    Finished_.wait(lock, [&] { return job.Done == job.Count; });
}

void TTaskPool::Work()
{
    std::unique_lock<std::mutex> lock(Mutex_);
    for (;;) {
        ++Waiting_;
        Queued_.wait(lock, [this] { return Stopping_ || !Queue_.empty(); });
        --Waiting_;
        Job* job = nullptr;
        int index = 0;
        if (!TakeFront(job, index))
            return;  // stopping, and nothing left to run
        lock.unlock();
        (*job->Part)(index);
        lock.lock();
        Finish(*job);
    }
}
