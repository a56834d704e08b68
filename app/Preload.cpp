#include "app/Preload.h"

#include "imaging/IJpeg.h"
#include "platform/FileIdentity.h"

#include <QImage>
#include <algorithm>
#include <optional>

namespace {

enum class TPreloadState { Queued, Decoding, Ready, Failed };

struct TDecoded {
    QImage Pixels;
    std::optional<TFileIdentity> Identity;  // none: the preload failed
};

// The photo decoded as the view's copy decodes it, when the file is the
// same before and after. A header that cannot be read, or an image beyond
// the codec's bound, leaves the graphic without a size: it is not decoded.
TDecoded DecodePhoto(const AnsiString& fileName)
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
        pixels.Assign(&jpeg);
        if (IdentifyFile(fileName) != before)
            return {};
        return {pixels.Image(), before};
    } catch (...) {
        return {};  // the view decodes it again and reports what fails
    }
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

void TPreloader::Run()
{
    for (;;) {
        std::shared_ptr<TEntry> job;
        {
            std::unique_lock lock(Mutex_);
            Wake_.wait(lock, [this] { return Stopping_ || NextQueued(); });
            if (Stopping_)
                return;
            job = NextQueued();
            job->State = TPreloadState::Decoding;
            Decoding_ = true;
            ++Decodes_;
        }
        TDecoded decoded = DecodePhoto(job->FileName);
        {
            const std::lock_guard lock(Mutex_);
            if (decoded.Identity) {
                job->Pixels = std::move(decoded.Pixels);
                job->Identity = *decoded.Identity;
                job->State = TPreloadState::Ready;
            } else {
                job->State = TPreloadState::Failed;
            }
            Decoding_ = false;
        }
        Finished_.notify_all();
        // A job dropped meanwhile goes here, with its pixels.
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
    std::erase(Entries_, entry);
}

void TPreloader::Follow(const AnsiString& shown, const std::vector<AnsiString>& neighbours)
{
    if (!Thread_.joinable())
        return;
    TEntries dropped;
    {
        const std::lock_guard lock(Mutex_);
        TEntries wanted;
        const auto keep = [&](const AnsiString& fileName, bool decode) {
            if (fileName.empty() || std::any_of(wanted.begin(), wanted.end(), [&](const std::shared_ptr<TEntry>& e) {
                    return e->FileName == fileName;
                }))
                return;
            std::shared_ptr<TEntry> entry = Find(fileName);
            if (entry && (decode || entry->State != TPreloadState::Queued))
                wanted.push_back(entry);
            else if (decode)
                wanted.push_back(std::make_shared<TEntry>(fileName));
        };
        keep(shown, false);
        for (const AnsiString& fileName : neighbours)
            keep(fileName, true);
        for (const std::shared_ptr<TEntry>& entry : Entries_)
            if (std::find(wanted.begin(), wanted.end(), entry) == wanted.end())
                dropped.push_back(entry);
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
        // One not started yet is not waited for: the view decodes it.
        if (entry->State == TPreloadState::Queued) {
            Drop(entry);
            return;
        }
        Finished_.wait(lock, [&] { return entry->State != TPreloadState::Decoding; });
        if (entry->State == TPreloadState::Failed) {
            Drop(entry);
            return;
        }
        pixels = entry->Pixels;
        identity = entry->Identity;
    }
    if (jpeg.Scale() == 0 && IdentifyFile(fileName) == identity && jpeg.AdoptPixels(pixels))
        return;
    const std::lock_guard lock(Mutex_);
    if (const std::shared_ptr<TEntry> stale = Find(fileName))
        Drop(stale);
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
