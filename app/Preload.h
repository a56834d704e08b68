#pragma once
// Decodes the photos next to the shown one on a thread of its own while the
// shown one is looked at, so that a step to one of them finds its pixels
// ready. It holds the pixels of the shown photo and of its neighbours and
// no others, and hands them over only while the file is as it was decoded.
// All calls come from the window's thread; the thread of its own touches
// the codec and bitmaps only.

#include "platform/Text.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TIJpeg;

class TPreloader {
public:
    TPreloader();
    // Drops what is queued and waits for a decode under way.
    ~TPreloader();
    TPreloader(const TPreloader&) = delete;
    TPreloader& operator=(const TPreloader&) = delete;

    // The photo file shown now (empty for none) and its neighbours, the
    // most wanted first: their pixels are kept, or decoded in that order;
    // every other photo's are dropped. The shown photo is never decoded
    // here: it is the view's to decode when it had no preload.
    void Follow(const AnsiString& shown, const std::vector<AnsiString>& neighbours);
    // Gives `jpeg`, just loaded from `fileName`, the pixels preloaded for
    // that file when the file is unchanged since; waits for its decode when
    // it is under way, never for another photo's. Without pixels (no
    // preload, a failed one, a changed file) the graphic stays pending and
    // decodes itself as it would have.
    void Deliver(const AnsiString& fileName, TIJpeg& jpeg);

    // Returns once nothing is queued or being decoded.
    void WaitIdle();
    // The photo files whose pixels are held.
    std::vector<AnsiString> Held() const;
    // How many decodes were started, for tests and benchmarks.
    std::uint64_t Decodes() const;

private:
    struct TEntry;
    using TEntries = std::vector<std::shared_ptr<TEntry>>;

    void Run();
    std::shared_ptr<TEntry> Find(const AnsiString& fileName) const;
    std::shared_ptr<TEntry> NextQueued() const;
    void Drop(const std::shared_ptr<TEntry>& entry);

    mutable std::mutex Mutex_;
    std::condition_variable Wake_;      // to the thread: work, or stop
    std::condition_variable Finished_;  // from the thread: a decode ended
    TEntries Entries_;                  // the wanted photos, in order
    bool Decoding_ = false;
    bool Stopping_ = false;
    std::uint64_t Decodes_ = 0;
    std::thread Thread_;  // last: it starts once the rest exists
};
