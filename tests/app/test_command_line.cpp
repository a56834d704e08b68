// The program's own arguments, as left by Qt: an album folder, --help,
// --version, and what is refused.

#include "app/CommandLine.h"
#include "NativePathPrint.h"

#include <gtest/gtest.h>

namespace {

// Folder and Error are compared only when Request is Run; for help and version they are fillers.
struct LineCase {
    const char* Name;
    std::vector<std::string> Arguments;
    TRequest Request;
    std::optional<TNativePath> Folder;
    std::string Error;
};

void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.Name;
}

class CommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLine, GivesTheAlbumFolderOrWhatIsWrong)
{
    const LineCase& c = GetParam();
    EXPECT_EQ(RequestOf(c.Arguments), c.Request);
    // AlbumArgument is not asked about a help or version request.
    if (c.Request != TRequest::Run)
        return;
    const TAlbumArgument album = AlbumArgument(c.Arguments);
    EXPECT_EQ(album.Folder, c.Folder);
    EXPECT_EQ(album.Error, c.Error);
}

const std::optional<TNativePath> None;

// Help is found after a folder too, but not after "--", which turns "--help" and "-x" into folder
// names. A wrong line still gives Run from RequestOf; the error comes from AlbumArgument, as with
// "--zoom", where the folder stays empty although "Photos" follows. The names become parts of test
// names, so each must be unique.
INSTANTIATE_TEST_SUITE_P(
    StartUp, CommandLine,
    ::testing::Values(
        LineCase{"Nothing", {}, TRequest::Run, None, ""},
        LineCase{"AFolder", {"/home/me/Photos"}, TRequest::Run, TNativePath("/home/me/Photos"), ""},
        LineCase{"ARelativeFolder", {"Photos"}, TRequest::Run, TNativePath("Photos"), ""},
        LineCase{"Help", {"--help"}, TRequest::Help, None, ""},
        LineCase{"ShortHelpAfterAFolder", {"Photos", "-h"}, TRequest::Help, None, ""},
        LineCase{"Version", {"--version"}, TRequest::Version, None, ""},
        LineCase{"ShortVersion", {"-V"}, TRequest::Version, None, ""},
        LineCase{"HelpAfterTheEndOfOptionsIsAFolder", {"--", "--help"}, TRequest::Run, TNativePath("--help"), ""},
        LineCase{"ADashFolderAfterTheEndOfOptions", {"--", "-x"}, TRequest::Run, TNativePath("-x"), ""},
        LineCase{"ALoneDashIsAFolder", {"-"}, TRequest::Run, TNativePath("-"), ""},
        LineCase{"AnUnknownOption", {"--zoom", "Photos"}, TRequest::Run, None, "unknown option --zoom"},
        LineCase{"TwoFolders", {"Photos", "Other"}, TRequest::Run, None, "only one album folder may be given"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
