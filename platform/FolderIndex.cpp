#include "platform/FolderIndex.h"

#include "platform/FileIdentity.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <tuple>

namespace {

constexpr std::size_t KeptFolders = 8;
constexpr std::size_t NoEntry = std::size_t(-1);
// A folder changed this recently may change again within the same tick of
// its clock (2 s on FAT) without its times showing it: it is not kept.
constexpr long long SettledNanoseconds = 2'000'000'000;

bool Settled(const struct stat& st)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long age = (now.tv_sec - st.st_mtim.tv_sec) * 1'000'000'000LL + (now.tv_nsec - st.st_mtim.tv_nsec);
    return age >= SettledNanoseconds;
}

struct TKept {
    TNativePath Folder;
    TFileIdentity State;
    std::shared_ptr<const TFolderIndex> Index;
    std::uint64_t LastUse;
};

std::mutex KeptMutex;
std::vector<TKept> Kept;
std::uint64_t UseClock = 0;
std::atomic<std::uint64_t> Reads{0};

std::shared_ptr<const TFolderIndex> Lookup(const TNativePath& folder, const struct stat& state)
{
    const TFileIdentity identity = IdentityOf(state);
    std::lock_guard lock(KeptMutex);
    for (TKept& k : Kept)
        if (k.Folder == folder && k.State == identity) {
            k.LastUse = ++UseClock;
            return k.Index;
        }
    return nullptr;
}

void Keep(const TNativePath& folder, const struct stat& state, std::shared_ptr<const TFolderIndex> index)
{
    std::lock_guard lock(KeptMutex);
    auto slot = std::find_if(Kept.begin(), Kept.end(), [&](const TKept& k) { return k.Folder == folder; });
    if (slot == Kept.end() && Kept.size() < KeptFolders)
        slot = Kept.insert(Kept.end(), TKept{});
    else if (slot == Kept.end())
        slot = std::min_element(Kept.begin(), Kept.end(),
                                [](const TKept& a, const TKept& b) { return a.LastUse < b.LastUse; });
    *slot = TKept{folder, IdentityOf(state), std::move(index), ++UseClock};
}

// The folder's entries, with its state taken before they were read; null
// when it cannot be read to the end.
std::shared_ptr<TFolderIndex> Read(const TNativePath& folder, struct stat& state)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return nullptr;
    auto index = std::make_shared<TFolderIndex>();
    bool ok = ::fstat(::dirfd(dir), &state) == 0;
    while (ok) {
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) {
            ok = errno == 0;
            break;
        }
        index->Add(e->d_name, e->d_type);
    }
    ::closedir(dir);
    ++Reads;
    return ok ? index : nullptr;
}

}  // namespace

void TFolderIndex::Add(std::string disk, unsigned char type)
{
    std::optional<AnsiString> name = NameFromDisk(disk);
    if (!name || name->find('\\') != AnsiString::npos)
        return;
    const std::size_t at = Entries_.size();
    const auto [chain, alone] = ByUpperName_.try_emplace(AnsiUpperCase(*name), at);
    if (alone) {
        Links_.push_back({NoEntry, false});
    } else {
        // Chain order does not matter: Find decides by the names alone.
        Links_.push_back({chain->second, true});
        Links_[chain->second].Shared = true;
        chain->second = at;
    }
    Entries_.push_back({std::move(disk), std::move(*name), type});
}

const TFolderEntry* TFolderIndex::Find(const AnsiString& name) const
{
    const auto chain = ByUpperName_.find(AnsiUpperCase(name));
    if (chain == ByUpperName_.end())
        return nullptr;
    const std::string spelled = AnsiToUtf8(name);
    const TFolderEntry* same = nullptr;
    const TFolderEntry* other = nullptr;
    for (std::size_t i = chain->second; i != NoEntry; i = Links_[i].Next) {
        const TFolderEntry& e = Entries_[i];
        if (e.Disk == spelled)
            return &e;
        if (e.Name == name) {
            if (!same || e.Disk < same->Disk)
                same = &e;
        } else if (!other || std::tie(e.Name, e.Disk) < std::tie(other->Name, other->Disk)) {
            other = &e;
        }
    }
    return same ? same : other;
}

bool TFolderIndex::Owns(const TFolderEntry& entry) const
{
    return !Links_[std::size_t(&entry - Entries_.data())].Shared || Find(entry.Name) == &entry;
}

bool KeepsFileIdentities(const TNativePath& path)
{
    // The types of statfs(2).
    constexpr long Ext = 0xEF53, Tmpfs = 0x01021994, Btrfs = 0x9123683E, Xfs = 0x58465342, F2fs = 0xF2F52010;
    struct statfs fs;
    if (::statfs(path.empty() ? "." : path.c_str(), &fs) != 0)
        return false;
    const long type = long(fs.f_type);
    return type == Ext || type == Tmpfs || type == Btrfs || type == Xfs || type == F2fs;
}

std::shared_ptr<const TFolderIndex> IndexFolder(const TNativePath& path)
{
    std::string trimmed = path.Str();
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();  // one kept index for "a/b" and "a/b/"
    const TNativePath folder(std::move(trimmed));
    struct stat now;
    if (::stat(folder.c_str(), &now) != 0 || !S_ISDIR(now.st_mode))
        return nullptr;
    if (std::shared_ptr<const TFolderIndex> kept = Lookup(folder, now))
        return kept;
    struct stat state;
    std::shared_ptr<const TFolderIndex> index = Read(folder, state);
    if (index && Settled(state) && KeepsFileIdentities(folder))
        Keep(folder, state, index);
    return index;
}

std::uint64_t FolderReads()
{
    return Reads.load();
}
