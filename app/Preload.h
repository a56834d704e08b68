#pragma once
// Decodes the shown photo and the photos around it on a thread of its own,
// those around while the shown one is looked at, so that a step to one of
// them finds its pixels ready. Several photos decode at once on the shared
// pool of threads, beside the codec's own stripes. It holds the pixels of
// the shown photo and of at most three around it and no others, and hands
// them over only while the file is as it was decoded. All calls come from
// the window's thread; the threads of its own touch the codec and bitmaps
// only.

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
    // At most `decoders` photos decode at once (up to three); by default
    // two, or one where one core is all the window's thread leaves: each
    // decode takes the free cores for its stripes too, and holds memory of
    // its own while it runs.
    explicit TPreloader(int decoders = DefaultDecoders());
    // Drops what is queued and waits for a decode under way.
    ~TPreloader();
    TPreloader(const TPreloader&) = delete;
    TPreloader& operator=(const TPreloader&) = delete;

    // Photos whose pixels are held at most: the shown one and three around.
    static constexpr int MostHeld = 4;
    static int DefaultDecoders();

    // The photo file about to be shown (empty for none), the photos that
    // the next steps in the direction of travel show, nearest first, and
    // the one a step back shows. Kept are the shown photo, two ahead and
    // the one behind; while the photos of the step before are still
    // decoding (the key is held), the shown photo and one ahead for each
    // decoder, as many as decode at once. Their pixels are kept, or
    // decoded in that order; every other photo's are dropped. The shown
    // photo's decode starts at once, the others' at LookAhead.
    void Follow(const AnsiString& shown, const std::vector<AnsiString>& ahead, const AnsiString& behind);
    // The shown photo is on screen: the photos around it may decode now.
    void LookAhead();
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
    // One of the decodes that run at once: takes the queued photos one
    // after another, until none is queued or being decoded.
    void Decoder();
    void Decode(std::unique_lock<std::mutex>& lock, const std::shared_ptr<TEntry>& job);
    std::shared_ptr<TEntry> Find(const AnsiString& fileName) const;
    std::shared_ptr<TEntry> NextQueued() const;
    // Whether the entry is next in the queue with a decoder free for it.
    bool StartsAtOnce(const std::shared_ptr<TEntry>& entry) const;
    bool Unfinished() const;
    // How many pixels let go of are more than the photos still to decode
    // can take as their memory.
    std::size_t Surplus() const;
    std::vector<QImage> TakeSurplus();
    void Drop(const std::shared_ptr<TEntry>& entry);

    mutable std::mutex Mutex_;
    std::condition_variable Wake_;      // to the threads: work, or stop
    std::condition_variable Finished_;  // from the threads: a decode ended
    TEntries Entries_;                  // the wanted photos, in order
    std::vector<QImage> Released_;      // pixels let go of, for the thread
    const int Decoders_;                // decodes at once, at most
    int Running_ = 0;                   // decoders started
    int Decoding_ = 0;                  // decodes under way
    bool Stopping_ = false;
    std::uint64_t Decodes_ = 0;
    std::thread Thread_;  // last: it starts once the rest exists
};
