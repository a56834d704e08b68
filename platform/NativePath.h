#pragma once
// A path as the system takes it: '/' between its components, each one in
// the bytes of its entry on disk (UTF-8 for a name not there yet). A type
// apart from AnsiString, the Windows-1252 text of the album's paths, so
// that one never passes for the other: album text becomes a native path
// through NativePath() alone.

#include <compare>
#include <string>
#include <string_view>
#include <utility>

class TNativePath {
public:
    TNativePath() = default;
    // Bytes that are already as the system spells them.
    explicit TNativePath(std::string bytes) : Bytes_(std::move(bytes)) {}

    const char* c_str() const { return Bytes_.c_str(); }
    const std::string& Str() const { return Bytes_; }
    bool empty() const { return Bytes_.empty(); }

    // The entry `name` (its bytes on disk) of this folder; of the current
    // folder when this one is empty.
    TNativePath operator/(std::string_view name) const
    {
        std::string path;
        path.reserve(Bytes_.size() + 1 + name.size());
        path.append(Bytes_);
        if (!path.empty() && path.back() != '/')
            path += '/';
        path.append(name);
        return TNativePath(std::move(path));
    }

    friend auto operator<=>(const TNativePath&, const TNativePath&) = default;

private:
    std::string Bytes_;
};
