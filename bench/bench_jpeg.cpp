// Decoding 24-megapixel photos through TIJpeg (a load, then a draw: a cold
// decode, with the file in the page cache), each figure next to a bare
// decode of the same bytes by libjpeg-turbo's TurboJPEG into BGR on one
// thread, at full size and at one eighth; and the deferred load (header
// only) against the full decode. The photos, encoded here by libjpeg:
// - synthetic: gradients, two shapes and grain, quality 90, 4:2:0;
// - camera: layered texture with hard edges and sensor grain, quality 94,
//   4:2:2, about 7.5 MB, as cameras write 24-megapixel photos; once plain,
//   which TIJpeg decodes in stripes found by reading its Huffman codes in
//   parallel chunks, and once with a restart marker every row of MCUs,
//   which it decodes in stripes at the markers; both over all the cores;
//   and once tagged with EXIF orientation 6, which TIJpeg turns upright
//   after the decode.
// The plain camera photo is also decoded by the codec with its parts
// limited to two workers and to one (the decode in one piece), straight
// into a section, as the anchor decodes.
// Also the turn alone of a 24-megapixel bitmap against the decode.

#include "imaging/IJL.h"
#include "imaging/IJpeg.h"
#include "imaging/JpegRead.h"
#include "imaging/Orientation.h"
#include "tools/ExifWriter.h"

#include "JpegEncoder.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// xorshift32: the same pictures in every run.
struct Random {
    std::uint32_t State = 2463534242u;
    std::uint32_t Next()
    {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return State;
    }
};

using Pixels = std::vector<std::uint8_t>;  // BGR, kWidth x kHeight, unpadded

void Put(std::uint8_t* bgr, float b, float g, float r, int grain)
{
    bgr[0] = std::uint8_t(std::clamp(int(b) + grain, 0, 255));
    bgr[1] = std::uint8_t(std::clamp(int(g) + grain, 0, 255));
    bgr[2] = std::uint8_t(std::clamp(int(r) + grain, 0, 255));
}

// Gradients, a few shapes and sensor-like noise: close enough to a photo for
// the entropy coder and the chroma planes to have real work.
Pixels SyntheticPixels()
{
    Pixels bgr(std::size_t(kWidth) * kHeight * 3);
    Random random;
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* p = bgr.data() + std::size_t(y) * kWidth * 3;
        for (int x = 0; x < kWidth; ++x, p += 3) {
            int b = 40 + 160 * y / kHeight, g = 60 + 120 * x / kWidth, r = 200 - 150 * (x + y) / (kWidth + kHeight);
            const int dx = x - 2000, dy = y - 1800;
            if (dx * dx + dy * dy < 900 * 900)
                r = 230, g = 180, b = 60;
            if (x > 3800 && x < 5200 && y > 600 && y < 3300)
                r = 30 + (x / 40 % 2) * 60, g = 90, b = 140;
            const int ripple = int(18 * std::sin(x / 37.0) * std::cos(y / 53.0));
            Put(p, float(b + ripple), float(g), float(r - ripple), int(random.Next() % 25) - 12);
        }
    }
    return bgr;
}

// Smooth noise: random values on a grid of `step` pixels, interpolated.
class Lattice {
public:
    Lattice(int step, Random& random) : Step_(step), Columns_(kWidth / step + 2)
    {
        Values_.resize(std::size_t(Columns_) * std::size_t(kHeight / step + 2));
        for (float& v : Values_)
            v = float(int(random.Next() % 2001) - 1000) / 1000.f;
    }
    float At(int x, int y) const
    {
        const float fx = float(x % Step_) / float(Step_), fy = float(y % Step_) / float(Step_);
        const float* a = &Values_[std::size_t(y / Step_) * std::size_t(Columns_) + std::size_t(x / Step_)];
        const float* b = a + Columns_;
        return (a[0] + (a[1] - a[0]) * fx) * (1 - fy) + (b[0] + (b[1] - b[0]) * fx) * fy;
    }

private:
    int Step_;
    int Columns_;
    std::vector<float> Values_;
};

// Texture at five scales in the luminance (stone, foliage), slow tints in
// the colour, a bright disc and a facade of windows for hard edges, and a
// little grain: a camera's file size and a camera's decoding work.
Pixels CameraPixels()
{
    Pixels bgr(std::size_t(kWidth) * kHeight * 3);
    Random random;
    const int steps[] = {700, 160, 40, 11, 4};
    const float weights[] = {75, 45, 33, 24, 15};
    std::vector<Lattice> texture;
    for (const int step : steps)
        texture.emplace_back(step, random);
    const Lattice red(900, random), blue(600, random);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* p = bgr.data() + std::size_t(y) * kWidth * 3;
        for (int x = 0; x < kWidth; ++x, p += 3) {
            float l = 100 + 50.f * float(y) / kHeight;
            for (std::size_t o = 0; o < texture.size(); ++o)
                l += weights[o] * texture[o].At(x, y);
            const int dx = x - 1800, dy = y - 1200;
            if (dx * dx + dy * dy < 500 * 500)
                l = 230;
            if (x > 3900 && x < 5300 && y > 1500)
                l = (x / 60 + y / 90) % 2 ? 70 : 150 + 0.3f * (l - 100);
            const float r = l + 40 * red.At(x, y), b = l + 40 * blue.At(x, y);
            Put(p, b, l - 0.3f * (r - l) - 0.2f * (b - l), r, int(random.Next() % 11) - 5);
        }
    }
    return bgr;
}

struct Encoding {
    int Quality;
    int LumaHorizontal, LumaVertical;  // sampling factors of Y; chroma 1 x 1
    int RestartRows;                   // 0: no restart markers
};

std::vector<std::uint8_t> Encode(const Pixels& bgr, const Encoding& how)
{
    JpegEncoding encoding;
    encoding.Width = kWidth;
    encoding.Height = kHeight;
    encoding.Input = JCS_EXT_BGR;
    encoding.Quality = how.Quality;
    encoding.Adjust = [&how](jpeg_compress_struct& cinfo) {
        cinfo.comp_info[0].h_samp_factor = how.LumaHorizontal;
        cinfo.comp_info[0].v_samp_factor = how.LumaVertical;
        cinfo.restart_in_rows = how.RestartRows;
    };
    const std::string jpeg = CompressJpeg(encoding, [&](int y) { return bgr.data() + std::size_t(y) * kWidth * 3; });
    return std::vector<std::uint8_t>(jpeg.begin(), jpeg.end());
}

struct Photo {
    Photo(const char* name, const Pixels& pixels, const Encoding& how) : Photo(name, Encode(pixels, how)) {}
    Photo(const char* name, std::vector<std::uint8_t> bytes) : Bytes(std::move(bytes))
    {
        Path = (std::filesystem::temp_directory_path() /
                ("pellimar-bench-" + std::to_string(getpid()) + "-" + name + ".jpg"))
                   .string();
        std::ofstream(Path, std::ios::binary)
            .write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    }
    ~Photo() { std::remove(Path.c_str()); }
    Photo(const Photo&) = delete;
    Photo& operator=(const Photo&) = delete;

    std::vector<std::uint8_t> Bytes;
    std::string Path;
};

struct Photos {
    explicit Photos(const Pixels& camera = CameraPixels())
        : Synthetic("synthetic", SyntheticPixels(), {90, 2, 2, 0}),
          Camera("camera", camera, {94, 2, 1, 0}),
          Markers("markers", camera, {94, 2, 1, 1}),
          Tagged("tagged", Turned(Camera.Bytes))
    {
    }
    // The same bytes with an EXIF block whose orientation turns them.
    static std::vector<std::uint8_t> Turned(const std::vector<std::uint8_t>& bytes)
    {
        ExifIfd ifd0;
        ifd0.Orientation(6);
        const std::string jpeg =
            InsertAfterSoi(std::string(bytes.begin(), bytes.end()), ExifApp1(ifd0, ExifByteOrder::Intel));
        return {jpeg.begin(), jpeg.end()};
    }
    Photo Synthetic;
    Photo Camera;
    Photo Markers;
    Photo Tagged;
};

Photos& ThePhotos()
{
    static Photos photos;
    return photos;
}

// TIJpeg as the program uses it: a load, then drawing into a bitmap of the
// decoded size.
void DecodeThroughTIJpeg(benchmark::State& state, const Photo* photo, std::uint8_t scale)
{
    TScaledSize size = ScaleDimensions(kWidth, kHeight, scale);
    if (photo == &ThePhotos().Tagged)
        std::swap(size.Width, size.Height);
    TBitmap target;
    target.SetSize(int(size.Width), int(size.Height));
    // Its pages are touched before timing, as the anchor's buffer is.
    target.Canvas().FillRect(Rect(0, 0, int(size.Width), int(size.Height)));
    for (auto _ : state) {
        TIJpeg jpeg;
        jpeg.LoadFromFile(photo->Path);
        jpeg.SetScale(scale);
        jpeg.Draw(target.Canvas(), Rect(0, 0, int(size.Width), int(size.Height)));
        benchmark::DoNotOptimize(target.Image().constBits());
    }
}

void DecodeThroughTurboJpeg(benchmark::State& state, const Photo* photo, std::uint8_t scale)
{
    const TScaledSize size = ScaleDimensions(kWidth, kHeight, scale);
    const int pitch = (int(size.Width) * 3 + 3) & ~3;
    std::vector<std::uint8_t> pixels(std::size_t(pitch) * size.Height);
    tjhandle tj = tjInitDecompress();
    for (auto _ : state) {
        if (tjDecompress2(tj, photo->Bytes.data(), photo->Bytes.size(), pixels.data(), int(size.Width), pitch,
                          int(size.Height), TJPF_BGR, 0) != 0)
            state.SkipWithError(tjGetErrorStr2(tj));
        benchmark::DoNotOptimize(pixels.data());
    }
    tjDestroy(tj);
}

// A 24-megapixel bitmap turned into one of the turned size, whose pages are
// touched before timing.
void Turn(benchmark::State& state)
{
    const int orientation = int(state.range(0));
    QImage stored(kWidth, kHeight, QImage::Format_BGR888);
    stored.fill(Qt::gray);
    QImage upright = SwapsAxes(orientation) ? QImage(kHeight, kWidth, QImage::Format_BGR888)
                                            : QImage(kWidth, kHeight, QImage::Format_BGR888);
    upright.fill(Qt::black);
    const TPixelRows from{stored.bits(), stored.width(), stored.height(), stored.bytesPerLine()};
    const TPixelRows to{upright.bits(), upright.width(), upright.height(), upright.bytesPerLine()};
    for (auto _ : state) {
        TurnUpright(from, to, orientation);
        benchmark::DoNotOptimize(upright.constBits());
    }
}

// The codec's decode from the bytes with its parts limited to `workers`.
void DecodeWithWorkers(benchmark::State& state, const Photo* photo, int workers)
{
    const int pitch = (kWidth * 3 + 3) & ~3;
    std::vector<std::uint8_t> pixels(std::size_t(pitch) * kHeight);
    std::vector<std::uint8_t> bytes = photo->Bytes;
    for (auto _ : state) {
        JPEG_CORE_PROPERTIES p{};
        ijlInit(&p);
        p.JPGBytes = bytes.data();
        p.JPGSizeBytes = bytes.size();
        p.DIBBytes = pixels.data();
        p.DIBWidth = kWidth;
        p.DIBHeight = -kHeight;
        p.DIBPadBytes = DibPadBytes(kWidth, 3);
        if (ReadJpegInStripes(p, 1, workers) != IJL_OK)
            state.SkipWithError("decode failed");
        ijlFree(&p);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void DeferredLoad(benchmark::State& state, const Photo* photo)
{
    for (auto _ : state) {
        TIJpeg jpeg;
        jpeg.LoadFromFile(photo->Path);
        benchmark::DoNotOptimize(jpeg.GetWidth());
    }
}

// A pair of benchmarks: TIJpeg and its anchor on the same photo and scale.
void Pair(const char* label, const char* name, const Photo& photo, std::uint8_t scale, const char* target)
{
    const std::string subject = std::string(name) + "/subject", anchor = std::string(name) + "/anchor";
    benchmark::RegisterBenchmark(subject.c_str(), DecodeThroughTIJpeg, &photo, scale)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(anchor.c_str(), DecodeThroughTurboJpeg, &photo, scale)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::AddCustomContext(std::string("pair:") + label, subject + " " + anchor + " " + target);
}

}  // namespace

int main(int argc, char** argv)
{
    // Repetitions interleaved by default, so that a busy machine's drift hits
    // subjects and anchors alike; flags given on the command line come later
    // and win.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    const Photos& photos = ThePhotos();
    benchmark::AddCustomContext("figure:camera photo", "6000 x 4000, quality 94, 4:2:2, " +
                                                           std::to_string(photos.Camera.Bytes.size()) + " bytes, " +
                                                           std::to_string(photos.Markers.Bytes.size()) +
                                                           " with a restart marker every row of MCUs");
    Pair("full decode, synthetic", "FullDecode/synthetic", photos.Synthetic, 0, "1.10");
    Pair("1/8 decode, synthetic", "EighthDecode/synthetic", photos.Synthetic, 3, "1.10");
    Pair("full decode, camera photo without markers, all cores", "FullDecode/camera", photos.Camera, 0, "0.35");
    Pair("1/8 decode, camera photo without markers, all cores", "EighthDecode/camera", photos.Camera, 3, "0.5");
    for (const int workers : {2, 1}) {
        const std::string name = "Workers" + std::to_string(workers) + "/camera";
        benchmark::RegisterBenchmark(name.c_str(), DecodeWithWorkers, &photos.Camera, workers)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::AddCustomContext("pair:full decode, camera photo without markers, " + std::to_string(workers) +
                                        (workers == 1 ? " worker" : " workers"),
                                    name + " FullDecode/camera/anchor " + (workers == 1 ? "1.03" : "0.85"));
    }
    Pair("full decode, camera photo with restart markers", "FullDecode/markers", photos.Markers, 0, "0.4");
    Pair("1/8 decode, camera photo with restart markers", "EighthDecode/markers", photos.Markers, 3, "0.4");
    benchmark::RegisterBenchmark("FullDecode/tagged", DecodeThroughTIJpeg, &photos.Tagged, std::uint8_t(0))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::AddCustomContext("pair:full decode, camera photo tagged 6, turned upright",
                                "FullDecode/tagged FullDecode/camera/subject 1.4");
    benchmark::RegisterBenchmark("Turn", Turn)->Arg(6)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::AddCustomContext("pair:turn of a 24-megapixel bitmap by 90 degrees vs its decode",
                                "Turn/6 FullDecode/camera/anchor 0.1");
    benchmark::AddCustomContext("pair:turn of a 24-megapixel bitmap by 180 degrees vs its decode",
                                "Turn/3 FullDecode/camera/anchor 0.1");
    benchmark::RegisterBenchmark("DeferredLoad/camera", DeferredLoad, &photos.Camera)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::AddCustomContext("pair:deferred load, camera photo",
                                "DeferredLoad/camera FullDecode/camera/subject 0.01");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
