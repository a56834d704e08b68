#include "app/Preload.h"

#include "imaging/IJpeg.h"
#include "imaging/TaskPool.h"
#include "platform/FileIdentity.h"

#include <QImage>
#include <algorithm>
#include <optional>
#include <pthread.h>

namespace {

// Waiting: wanted, but not to be decoded before LookAhead.
enum class TPreloadState { Waiting, Queued, Decoding, Ready, Failed };

struct TDecoded {
    QImage Pixels;
    std::optional<TFileIdentity> Identity;  // none: the preload failed
};

// The photo decoded as the view's copy decodes it, when the file is the
// same before and after. A header that cannot be read, or an image beyond
// the codec's bound, leaves the graphic without a size: it is not decoded.
// The pixels go into `memory` when it has the photo's size: memory that
// held a photo before is taken again as it is, without faulting it in anew.
TDecoded DecodePhoto(const AnsiString& fileName, QImage memory)
{
    const std::optional<TFileIdentity> before = IdentifyFile(fileName);
    if (!before)
        return {};
    try {
        TIJpeg jpeg;
        jpeg.LoadFromFile(fileName);
        if (jpeg.GetWidth() <= 0 || jpeg.GetHeight() <= 0)
            return {};
        TBitmap pixels;
        pixels.SetImage(memory);
        memory = QImage();
        pixels.SetSizeForWriting(jpeg.GetWidth(), jpeg.GetHeight());
        pixels.Canvas().Draw(0, 0, jpeg);
        if (IdentifyFile(fileName) != before)
            return {};
        return {pixels.Image(), before};
    } catch (...) {
        return {};  // the view decodes it again and reports what fails
    }
}

// Pixels that nothing else holds, taken out of `images`.
QImage TakeUnshared(std::vector<QImage>& images)
{
    const auto at = std::find_if(images.begin(), images.end(), [](const QImage& i) { return i.isDetached(); });
    if (at == images.end())
        return {};
    QImage taken = std::move(*at);
    images.erase(at);
    return taken;
}

}  // namespace

struct TPreloader::TEntry {
    explicit TEntry(AnsiString fileName) : FileName(std::move(fileName)) {}
    AnsiString FileName;
    TPreloadState State = TPreloadState::Queued;
    QImage Pixels;
    TFileIdentity Identity;
};

int TPreloader::DefaultDecoders()
{
    return std::clamp(TTaskPool::Shared().Size() - 1, 1, 2);
}

TPreloader::TPreloader(int decoders) : Decoders_(std::clamp(decoders, 1, MostHeld - 1))
{
    try {
        Thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // Without a thread nothing is preloaded: every photo decodes itself.
    }
}

TPreloader::~TPreloader()
{
    {
        const std::lock_guard lock(Mutex_);
        Stopping_ = true;
    }
    Wake_.notify_all();
    if (Thread_.joinable())
        Thread_.join();
}

// Pixels let go of are released here rather than on the window's thread;
// those that photos waiting to be decoded can take are kept for them.
// Queued photos are decoded on the shared pool, several at once.
void TPreloader::Run()
{
    pthread_setname_np(pthread_self(), "preload");
    for (;;) {
        std::vector<QImage> idle;
        {
            std::unique_lock lock(Mutex_);
            Wake_.wait(lock, [this] { return Stopping_ || NextQueued() || Surplus() > 0; });
            if (Stopping_)
                return;
            if (!NextQueued()) {
                idle = TakeSurplus();
                continue;
            }
        }
        TTaskPool::Shared().Run(Decoders_, [this](int) { Decoder(); });
    }
}

// A decoder with nothing to take waits while another decodes: a step may
// queue more meanwhile, and the decoders that end are not started again
// before the last one ends.
void TPreloader::Decoder()
{
    std::unique_lock lock(Mutex_);
    ++Running_;
    for (;;) {
        Wake_.wait(lock, [this] { return Stopping_ || NextQueued() || Decoding_ == 0; });
        const std::shared_ptr<TEntry> job = Stopping_ ? nullptr : NextQueued();
        if (!job)
            break;
        Decode(lock, job);
    }
    --Running_;
    Wake_.notify_all();
}

// Pixels that nothing else holds any more become the memory of the decode,
// so that the photos' memory is taken again as it is; what no photo still to
// decode can take is released before the decode.
void TPreloader::Decode(std::unique_lock<std::mutex>& lock, const std::shared_ptr<TEntry>& job)
{
    job->State = TPreloadState::Decoding;
    ++Decoding_;
    ++Decodes_;
    QImage memory = TakeUnshared(Released_);
    std::vector<QImage> surplus = TakeSurplus();
    lock.unlock();
    surplus.clear();
    TDecoded decoded = DecodePhoto(job->FileName, std::move(memory));
    lock.lock();
    if (std::find(Entries_.begin(), Entries_.end(), job) == Entries_.end()) {
        Released_.push_back(std::move(decoded.Pixels));  // no longer wanted
    } else if (decoded.Identity) {
        job->Pixels = std::move(decoded.Pixels);
        job->Identity = *decoded.Identity;
        job->State = TPreloadState::Ready;
    } else {
        job->State = TPreloadState::Failed;
    }
    --Decoding_;
    Finished_.notify_all();
    Wake_.notify_all();
}

std::shared_ptr<TPreloader::TEntry> TPreloader::Find(const AnsiString& fileName) const
{
    const auto at = std::find_if(Entries_.begin(), Entries_.end(),
                                 [&](const std::shared_ptr<TEntry>& e) { return e->FileName == fileName; });
    return at == Entries_.end() ? nullptr : *at;
}

std::shared_ptr<TPreloader::TEntry> TPreloader::NextQueued() const
{
    const auto at = std::find_if(Entries_.begin(), Entries_.end(),
                                 [](const std::shared_ptr<TEntry>& e) { return e->State == TPreloadState::Queued; });
    return at == Entries_.end() ? nullptr : *at;
}

bool TPreloader::StartsAtOnce(const std::shared_ptr<TEntry>& entry) const
{
    // Before the first decoder starts, every decoder is free.
    return NextQueued() == entry && (Running_ == 0 || Decoding_ < Running_);
}

std::size_t TPreloader::Surplus() const
{
    const auto waiting =
        std::size_t(std::count_if(Entries_.begin(), Entries_.end(), [](const std::shared_ptr<TEntry>& e) {
            return e->State == TPreloadState::Waiting || e->State == TPreloadState::Queued;
        }));
    return Released_.size() - std::min(Released_.size(), waiting);
}

std::vector<QImage> TPreloader::TakeSurplus()
{
    const auto kept = Released_.end() - std::ptrdiff_t(Surplus());
    std::vector<QImage> surplus(std::make_move_iterator(kept), std::make_move_iterator(Released_.end()));
    Released_.erase(kept, Released_.end());
    return surplus;
}

bool TPreloader::Unfinished() const
{
    return std::any_of(Entries_.begin(), Entries_.end(), [](const std::shared_ptr<TEntry>& e) {
        return e->State != TPreloadState::Ready && e->State != TPreloadState::Failed;
    });
}

void TPreloader::Drop(const std::shared_ptr<TEntry>& entry)
{
    if (!entry->Pixels.isNull())
        Released_.push_back(std::move(entry->Pixels));
    std::erase(Entries_, entry);
}

void TPreloader::Follow(const AnsiString& shown, const std::vector<AnsiString>& ahead, const AnsiString& behind)
{
    if (!Thread_.joinable())
        return;
    {
        const std::lock_guard lock(Mutex_);
        TEntries wanted;
        const auto want = [&](const AnsiString& fileName) {
            if (fileName.empty() || int(wanted.size()) == MostHeld ||
                std::any_of(wanted.begin(), wanted.end(),
                            [&](const std::shared_ptr<TEntry>& e) { return e->FileName == fileName; }))
                return;
            std::shared_ptr<TEntry> entry = Find(fileName);
            if (!entry)
                entry = std::make_shared<TEntry>(fileName);
            // Only the shown photo decodes before it is on screen.
            if (entry->State == TPreloadState::Queued || entry->State == TPreloadState::Waiting)
                entry->State = wanted.empty() && fileName == shown ? TPreloadState::Queued : TPreloadState::Waiting;
            wanted.push_back(entry);
        };
        const bool keyHeld = Unfinished();
        want(shown);
        const std::size_t depth = keyHeld ? std::size_t(Decoders_) : 2;
        for (std::size_t i = 0; i < ahead.size() && i < depth; ++i)
            want(ahead[i]);
        if (!keyHeld)
            want(behind);
        for (const std::shared_ptr<TEntry>& entry : TEntries(Entries_))
            if (std::find(wanted.begin(), wanted.end(), entry) == wanted.end())
                Drop(entry);
        Entries_ = std::move(wanted);
    }
    Wake_.notify_all();
}

void TPreloader::LookAhead()
{
    {
        const std::lock_guard lock(Mutex_);
        for (const std::shared_ptr<TEntry>& entry : Entries_)
            if (entry->State == TPreloadState::Waiting)
                entry->State = TPreloadState::Queued;
    }
    Wake_.notify_all();
}

void TPreloader::Deliver(const AnsiString& fileName, TIJpeg& jpeg)
{
    QImage pixels;
    TFileIdentity identity;
    {
        std::unique_lock lock(Mutex_);
        const std::shared_ptr<TEntry> entry = Find(fileName);
        if (!entry)
            return;
        // One queued behind other photos' decodes, or not yet queued, is
        // not waited for: the view decodes it.
        if ((entry->State == TPreloadState::Queued && !StartsAtOnce(entry)) || entry->State == TPreloadState::Waiting) {
            Drop(entry);
            return;
        }
        Finished_.wait(
            lock, [&] { return entry->State != TPreloadState::Queued && entry->State != TPreloadState::Decoding; });
        if (entry->State == TPreloadState::Failed) {
            Drop(entry);
            return;
        }
        pixels = entry->Pixels;
        identity = entry->Identity;
    }
    if (jpeg.Scale() == 0 && IdentifyFile(fileName) == identity && jpeg.AdoptPixels(pixels))
        return;
    {
        const std::lock_guard lock(Mutex_);
        if (const std::shared_ptr<TEntry> stale = Find(fileName))
            Drop(stale);
    }
    Wake_.notify_all();
}

void TPreloader::WaitIdle()
{
    std::unique_lock lock(Mutex_);
    Finished_.wait(lock, [this] { return Decoding_ == 0 && (!Thread_.joinable() || !NextQueued()); });
}
std::vector<AnsiString> TPreloader::Held() const
{
    const std::lock_guard lock(Mutex_);
    std::vector<AnsiString> held;
    for (const std::shared_ptr<TEntry>& entry : Entries_)
        if (entry->State == TPreloadState::Ready)
            held.push_back(entry->FileName);
    return held;
}

std::uint64_t TPreloader::Decodes() const
{
    const std::lock_guard lock(Mutex_);
    return Decodes_;
}
