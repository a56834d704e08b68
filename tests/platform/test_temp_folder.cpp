// The private temporary folder: unpredictable, readable by its user alone,
// and gone with what was put in it.

#include "platform/TempFolder.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// Sets TMPDIR for the life of the object.
class TmpDir {
public:
    explicit TmpDir(const char* value)
    {
        if (const char* old = std::getenv("TMPDIR"))
            Old_ = old;
        if (value)
            ::setenv("TMPDIR", value, 1);
        else
            ::unsetenv("TMPDIR");
    }
    ~TmpDir()
    {
        if (Old_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", Old_.c_str(), 1);
    }

private:
    std::string Old_;
};

mode_t Mode(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(TempFolder, PrivateUnpredictableAndRemovedWithItsFiles)
{
    TempDir system;
    TmpDir tmp(system.Path().c_str());
    std::string first;
    {
        TTempFolder a;
        TTempFolder b;
        ASSERT_TRUE(a.Created());
        first = a.Path();
        EXPECT_EQ(first.rfind(system.Path() + "/pellimar-", 0), 0u) << first;
        EXPECT_NE(a.Path(), b.Path());
        EXPECT_TRUE(S_ISDIR(Mode(first)));
        EXPECT_EQ(Mode(first) & 07777, 0700u);
        WriteFile(first + "/2004_05_012.jpg", "photo");
        WriteFile(first + "/.lock", "");
    }
    EXPECT_FALSE(PathExists(first));
}

TEST(TempFolder, AnUnusableTmpdirFallsBackToTmp)
{
    for (const char* value : {"/nonexistent-folder", "relative", ""}) {
        TmpDir tmp(value);
        TTempFolder folder;
        ASSERT_TRUE(folder.Created()) << value;
        EXPECT_EQ(folder.Path().rfind("/tmp/pellimar-", 0), 0u) << value;
    }
}

}  // namespace
