#pragma once
// Single-byte text in the ANSI code page (Windows-1252), the string type of
// the core: comment files, base.alb, names and paths. Conversion to QString
// happens at the edge of a control, to UTF-8 at the edge of the file system.

#include <QString>
#include <string>

using AnsiString = std::string;

inline constexpr std::size_t ShortStringMax = 255;

QString FromAnsi(const AnsiString& text);
// Characters outside the code page become '?', as the ANSI calls do.
AnsiString ToAnsi(const QString& text);
std::string AnsiToUtf8(const AnsiString& text);
AnsiString Utf8ToAnsi(const std::string& text);

// A short string keeps at most its first 255 characters.
AnsiString ShortString(const AnsiString& text);

char AnsiUpperChar(char c);
AnsiString AnsiUpperCase(const AnsiString& text);
AnsiString AnsiLowerCase(const AnsiString& text);
// Equal without regard to letter case.
bool SameText(const AnsiString& a, const AnsiString& b);
// The French locale's comparison without regard to case that sorted lists
// use: negative, zero or positive.
int AnsiCompareText(const AnsiString& a, const AnsiString& b);
