#pragma once
// Single-byte text in the ANSI code page (Windows-1252), the string type of
// the core: comment files, base.alb, names and paths. Conversion to QString
// happens at the edge of a control, to UTF-8 at the edge of the file system.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

using AnsiString = std::string;

inline constexpr std::size_t ShortStringMax = 255;

QString FromAnsi(const AnsiString& text);
// Characters outside the code page become '?', as the ANSI calls do.
AnsiString ToAnsi(const QString& text);
std::string AnsiToUtf8(const AnsiString& text);
// UTF-8 where the bytes are valid UTF-8; any other byte is taken as
// Windows-1252, as old albums and USB sticks spell their names. Characters
// outside the code page become '?'.
AnsiString Utf8ToAnsi(std::string_view text);
// A name as the file system spells it, read the same way; nothing when it
// holds a character outside the code page, which no name of the program
// could reach again.
std::optional<AnsiString> NameFromDisk(std::string_view bytes);

// A short string keeps at most its first 255 characters.
AnsiString ShortString(const AnsiString& text);

char AnsiUpperChar(char c);
AnsiString AnsiUpperCase(const AnsiString& text);
AnsiString AnsiLowerCase(const AnsiString& text);
// Equal without regard to letter case.
bool SameText(const AnsiString& a, const AnsiString& b);
