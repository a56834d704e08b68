#pragma once
// A list of text lines, with the name=value access of the class library.

#include "platform/Text.h"

#include <vector>

class TStringList {
public:
    void Add(const AnsiString& line) { Lines_.push_back(line); }
    void Clear() { Lines_.clear(); }
    int Count() const { return int(Lines_.size()); }
    const AnsiString& operator[](int index) const { return Lines_.at(std::size_t(index)); }
    const std::vector<AnsiString>& Lines() const { return Lines_; }

    // The first line whose name (the text before its first '=') equals
    // `name` without regard to case, or -1.
    int IndexOfName(const AnsiString& name) const;
    // The text after that line's first '=', or nothing.
    AnsiString Values(const AnsiString& name) const;

private:
    std::vector<AnsiString> Lines_;
};
