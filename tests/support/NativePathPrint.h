#pragma once
// Readable native paths in test failure messages.

#include "platform/NativePath.h"

#include <ostream>

inline void PrintTo(const TNativePath& path, std::ostream* out)
{
    *out << '"' << path.Str() << '"';
}
