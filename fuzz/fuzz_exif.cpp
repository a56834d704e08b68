// ReadExif on arbitrary file bytes. The only exception that may leave it
// for a file that exists is "Out of bounds" (the file ends before IFD0).

#include "imaging/vxJpegInfo.h"
#include "platform/Exceptions.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// One scratch file per process, in memory when /dev/shm is there; removed
// after each input, since libFuzzer may end without running exit handlers.
const std::string& ScratchFile()
{
    static const std::string path = [] {
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path dir =
            std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        return (dir / ("fuzz_exif." + std::to_string(getpid()) + ".jpg")).string();
    }();
    return path;
}

void WriteScratch(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(ScratchFile().c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WriteScratch(data, size);
    TStringList list;
    try {
        ReadExif(ScratchFile(), list);
    } catch (const Exception& e) {
        if (e.Message != "Out of bounds")
            std::abort();
    }
    std::remove(ScratchFile().c_str());
    return 0;
}
