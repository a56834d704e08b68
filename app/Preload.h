#pragma once
// Decodes the shown photo and the photos next to it on a thread of its own,
// the neighbours while the shown one is looked at, so that a step to one of
// them finds its pixels ready. It holds the pixels of the shown photo and
// of its neighbours and no others, and hands them over only while the file
// is as it was decoded. All calls come from the window's thread; the
// thread of its own touches the codec and bitmaps only.

#include "platform/Text.h"

#include <QImage>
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

    // The photo file about to be shown (empty for none) and its
    // neighbours, the most wanted first: their pixels are kept, or decoded
    // in that order, the shown photo first; every other photo's are
    // dropped.
    void Follow(const AnsiString& shown, const std::vector<AnsiString>& neighbours);
    // Gives `jpeg`, just loaded from `fileName`, the pixels decoded here for
    // that file when the file is unchanged since; waits for its decode when
    // it is under way or next, never for another photo's. Without pixels
    // (a decode of another photo under way, a failed one, a changed file)
    // the graphic stays pending and decodes itself as it would have.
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
    std::vector<QImage> Released_;      // pixels let go of, for the thread
    bool Decoding_ = false;
    bool Stopping_ = false;
    std::uint64_t Decodes_ = 0;
    std::thread Thread_;  // last: it starts once the rest exists
};
