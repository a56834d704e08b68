// A pipe or a folder under a photo's name: every reader of photos gives its
// read or open error at once instead of waiting for a writer.

#include "imaging/IJL.h"
#include "imaging/IJpeg.h"
#include "imaging/vxFileStream.h"
#include "imaging/vxJpegInfo.h"
#include "platform/Exceptions.h"
#include "platform/StringList.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs `read` on another thread. Should it still wait after a few seconds
// on the pipe, writers that open and close the pipe release it, so the test
// fails instead of hanging.
void ExpectNoWait(const std::string& fifo, const std::function<void()>& read)
{
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
        done.get();
        return;
    }
    ADD_FAILURE() << "the read waited on the pipe";
    do {
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    } while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready);
}

class SpecialFiles : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            ASSERT_EQ(::mkfifo(Path.c_str(), 0644), 0) << std::strerror(errno);
        else
            ASSERT_EQ(::mkdir(Path.c_str(), 0755), 0) << std::strerror(errno);
    }
    TempDir Dir;
    std::string Path = Dir / "002.jpg";
};

TEST_P(SpecialFiles, CodecReadsAreAFileError)
{
    ExpectNoWait(Path, [&] {
        for (const int mode : {IJL_JFILE_READPARAMS, IJL_JFILE_READWHOLEIMAGE}) {
            JPEG_CORE_PROPERTIES p;
            std::memset(&p, 0, sizeof p);
            ASSERT_EQ(ijlInit(&p), IJL_OK);
            const TNativePath file(Path);
            p.JPGFile = &file;
            EXPECT_EQ(ijlRead(&p, mode), IJL_FILE_ERROR);
            ijlFree(&p);
        }
    });
}

TEST_P(SpecialFiles, TheGraphicLoadsQuietlyAndFailsToDraw)
{
    ExpectNoWait(Path, [&] {
        TIJpeg jpeg;
        jpeg.LoadFromFile(Path);
        EXPECT_EQ(jpeg.GetWidth(), 0);
        TBitmap target;
        try {
            jpeg.Draw(target.Canvas(), Rect(0, 0, 4, 4));
            ADD_FAILURE() << "no EReadError";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message, "Error reading JPEG from file \"" + Path + "\"");
        }
    });
}

TEST_P(SpecialFiles, TheBoundedReaderAndExifCannotOpenIt)
{
    ExpectNoWait(Path, [&] {
        EXPECT_THROW(TvxFileStream(Path, fmOpenRead | fmShareDenyNone), EFOpenError);
        TStringList list;
        EXPECT_THROW(ReadExif(Path, list), EFOpenError);
        EXPECT_EQ(list.Count(), 0);
    });
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFiles, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Fifo" : "Folder"; });

}  // namespace
