#include "app/Preload.h"

#include "imaging/IJpeg.h"
#include "platform/FileIdentity.h"

#include <QImage>
#include <algorithm>
#include <optional>
#include <pthread.h>

namespace {

enum class TPreloadState { Queued, Decoding, Ready, Failed };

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

TPreloader::TPreloader()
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
// those that nothing else holds any more become the memory of the next
// decode, so that the photos' memory is taken again as it is.
void TPreloader::Run()
{
    pthread_setname_np(pthread_self(), "preload");
    for (;;) {
        std::shared_ptr<TEntry> job;
        QImage memory;
        std::vector<QImage> idle;
        {
            std::unique_lock lock(Mutex_);
            Wake_.wait(lock, [this] { return Stopping_ || NextQueued() || !Released_.empty(); });
            if (Stopping_)
                return;
            job = NextQueued();
            if (!job) {
                idle.swap(Released_);
                continue;
            }
            job->State = TPreloadState::Decoding;
            Decoding_ = true;
            ++Decodes_;
            memory = TakeUnshared(Released_);
        }
        TDecoded decoded = DecodePhoto(job->FileName, std::move(memory));
        {
            const std::lock_guard lock(Mutex_);
            if (std::find(Entries_.begin(), Entries_.end(), job) == Entries_.end()) {
                Released_.push_back(std::move(decoded.Pixels));  // no longer wanted
            } else if (decoded.Identity) {
                job->Pixels = std::move(decoded.Pixels);
                job->Identity = *decoded.Identity;
                job->State = TPreloadState::Ready;
            } else {
                job->State = TPreloadState::Failed;
            }
            Decoding_ = false;
        }
        Finished_.notify_all();
    }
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

void TPreloader::Drop(const std::shared_ptr<TEntry>& entry)
{
    if (!entry->Pixels.isNull())
        Released_.push_back(std::move(entry->Pixels));
    std::erase(Entries_, entry);
}

void TPreloader::Follow(const AnsiString& shown, const std::vector<AnsiString>& neighbours)
{
    if (!Thread_.joinable())
        return;
    {
        const std::lock_guard lock(Mutex_);
        TEntries wanted;
        const auto want = [&](const AnsiString& fileName) {
            if (fileName.empty() || std::any_of(wanted.begin(), wanted.end(), [&](const std::shared_ptr<TEntry>& e) {
                    return e->FileName == fileName;
                }))
                return;
            std::shared_ptr<TEntry> entry = Find(fileName);
            wanted.push_back(entry ? entry : std::make_shared<TEntry>(fileName));
        };
        want(shown);
        for (const AnsiString& fileName : neighbours)
            want(fileName);
        for (const std::shared_ptr<TEntry>& entry : TEntries(Entries_))
            if (std::find(wanted.begin(), wanted.end(), entry) == wanted.end())
                Drop(entry);
        Entries_ = std::move(wanted);
    }
    Wake_.notify_one();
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
        // One queued behind another photo's decode is not waited for: the
        // view decodes it. The first in the queue starts at once.
        if (entry->State == TPreloadState::Queued && (Decoding_ || NextQueued() != entry)) {
            Drop(entry);
            return;
        }
        Finished_.wait(lock, [&] {
            return entry->State != TPreloadState::Queued && entry->State != TPreloadState::Decoding;
        });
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
    Wake_.notify_one();
}

void TPreloader::WaitIdle()
{
    std::unique_lock lock(Mutex_);
    Finished_.wait(lock, [this] { return !Decoding_ && (!Thread_.joinable() || !NextQueued()); });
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
