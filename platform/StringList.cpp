#include "platform/StringList.h"

int TStringList::IndexOfName(const AnsiString& name) const
{
    for (std::size_t i = 0; i < Lines_.size(); ++i) {
        const std::size_t eq = Lines_[i].find('=');
        if (eq != AnsiString::npos && SameText(Lines_[i].substr(0, eq), name))
            return int(i);
    }
    return -1;
}

AnsiString TStringList::Values(const AnsiString& name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? AnsiString() : Lines_[std::size_t(i)].substr(Lines_[std::size_t(i)].find('=') + 1);
}
