// ReadExif on a camera-like file: IFD0, the EXIF sub-IFD with a Canon maker
// note, a thumbnail IFD, then the image data. Reported as a figure: the
// reader has no anchor of its kind here.

#include "imaging/vxJpegInfo.h"
#include "tools/ExifWriter.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>

namespace {

std::string CameraLikeFile()
{
    ExifIfd exif;
    exif.Add(0x829A, Tiff::Rational, {1, 125})
        .Add(0x829D, Tiff::Rational, {56, 10})
        .Add(0x8827, Tiff::Short, {200})
        .Add(0x9000, Tiff::Undefined, {'0', '2', '2', '1'})
        .Ascii(0x9003, "2004:05:29 18:30:12")
        .Ascii(0x9004, "2004:05:29 18:30:12")
        .Add(0x920A, Tiff::Rational, {180, 10})
        .MakerNote(CanonMakerNote("Famille Durand"))
        .Add(0xA002, Tiff::Long, {3072})
        .Add(0xA003, Tiff::Long, {2048});
    ExifIfd thumbnail;
    thumbnail.Add(0x0103, Tiff::Short, {6}).Add(0x0201, Tiff::Long, {4000}).Add(0x0202, Tiff::Long, {6000});
    ExifIfd ifd0;
    ifd0.Ascii(0x010F, "Canon")
        .Ascii(0x0110, "Canon EOS 300D DIGITAL")
        .Add(0x0112, Tiff::Short, {1})
        .Add(0x011A, Tiff::Rational, {180, 1})
        .Add(0x011B, Tiff::Rational, {180, 1})
        .Add(0x0128, Tiff::Short, {2})
        .Ascii(0x0132, "2004:05:29 18:30:12")
        .SubIfd(0x8769, exif)
        .Then(thumbnail);
    // SOI, the EXIF segment, then a body standing for the image data.
    const std::string body(2 << 20, '\x55');
    return InsertAfterSoi(std::string("\xFF\xD8\xFF\xDB", 4) + body, ExifApp1(ifd0, ExifByteOrder::Intel, 8000));
}

void BM_ReadExif(benchmark::State& state)
{
    QTemporaryDir folder;
    const std::string path = (folder.path() + QStringLiteral("/camera.jpg")).toStdString();
    std::ofstream(path, std::ios::binary) << CameraLikeFile();
    std::size_t lines = 0;
    for (auto _ : state) {
        TStringList list;
        benchmark::DoNotOptimize(ReadExif(path, list));
        lines = std::size_t(list.Count());
    }
    state.counters["lines"] = double(lines);
}

BENCHMARK(BM_ReadExif)->Name("ReadExif/camera-like file")->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
