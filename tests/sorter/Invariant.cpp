#include "Invariant.h"

#include "TempDir.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

struct TFile {
    std::string Folder, Name, Bytes;
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && Lower(text.substr(text.size() - end.size())) == end;
}

std::string Stem(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::vector<TFile> Files(const std::vector<std::string>& folders)
{
    std::vector<TFile> files;
    for (const std::string& folder : folders) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
            if (entry.is_regular_file())
                files.push_back({folder, entry.path().filename().string(), ReadFile(entry.path().string())});
    }
    return files;
}

// The file of `folder` named `name`: as spelled, else without regard to
// case.
const TFile* Beside(const std::vector<TFile>& files, const std::string& folder, const std::string& name)
{
    const TFile* other = nullptr;
    for (const TFile& f : files) {
        if (f.Folder == folder && f.Name == name)
            return &f;
        if (f.Folder == folder && !other && Lower(f.Name) == Lower(name))
            other = &f;
    }
    return other;
}

}  // namespace

std::string PhotoBytes(const std::string& id)
{
    return "photo " + id;
}

std::string CommentBytes(const std::string& id)
{
    return "commentaire " + id;
}

std::vector<std::string> CheckInvariant(const std::vector<std::string>& folders, const TExpected& expected)
{
    const std::vector<TFile> files = Files(folders);
    std::vector<std::string> faults;
    for (const TFile& f : files)
        if (EndsWith(f.Name, "~") || f.Name[0] == '.')
            faults.push_back("temporary name left: " + f.Name);
    for (const std::string& id : expected.Photos) {
        std::vector<const TFile*> copies;
        for (const TFile& f : files)
            if (f.Bytes == PhotoBytes(id))
                copies.push_back(&f);
        if (copies.size() != 1) {
            faults.push_back("photo " + id + " is on disk " + std::to_string(copies.size()) + " times");
            continue;
        }
        const TFile& photo = *copies.front();
        if (!EndsWith(photo.Name, ".jpg")) {
            faults.push_back("photo " + id + " is not listed: " + photo.Name);
            continue;
        }
        const TFile* comment = Beside(files, photo.Folder, Stem(photo.Name) + ".txt");
        const auto own = expected.CommentOf.find(id);
        const bool wanted = own != expected.CommentOf.end();
        if (wanted && (!comment || comment->Bytes != CommentBytes(own->second)))
            faults.push_back("photo " + id + " (" + photo.Name + ") has " +
                             (comment ? "the comment \"" + comment->Bytes + "\"" : std::string("no comment")));
        if (!wanted && comment)
            faults.push_back("photo " + id + " (" + photo.Name + ") got the comment \"" + comment->Bytes + "\"");
    }
    // A comment apart from any photo is one that had none, not a spare name
    // of another's.
    for (const TFile& f : files)
        if (EndsWith(f.Name, ".txt") && !Beside(files, f.Folder, Stem(f.Name) + ".jpg") &&
            std::none_of(expected.Orphans.begin(), expected.Orphans.end(),
                         [&](const std::string& id) { return f.Bytes == CommentBytes(id); }))
            faults.push_back("a comment apart from its photo: " + f.Name);
    for (const std::string& id : expected.Orphans) {
        const auto kept = std::find_if(files.begin(), files.end(), [&](const TFile& f) {
            return f.Bytes == CommentBytes(id) && EndsWith(f.Name, ".txt") &&
                   !Beside(files, f.Folder, Stem(f.Name) + ".jpg");
        });
        if (kept == files.end())
            faults.push_back("the comment without photo " + id + " is lost or beside a photo");
    }
    return faults;
}

std::string NumberedOrder(const std::string& folder)
{
    std::map<std::string, std::string> byName;
    for (const TFile& f : Files({folder})) {
        const std::string stem = Stem(f.Name);
        if (EndsWith(f.Name, ".jpg") && !stem.empty() && std::all_of(stem.begin(), stem.end(), ::isdigit))
            byName[stem] = f.Bytes.substr(PhotoBytes("").size());
    }
    std::string order;
    for (const auto& [name, id] : byName)
        order += (order.empty() ? "" : " ") + id;
    return order;
}
