// Decoding a 24-megapixel photo through TIJpeg, each figure next to its
// anchor: libjpeg-turbo's own TurboJPEG decoder of the same bytes into BGR,
// at full size and at one eighth; and the deferred load (header only)
// against the full decode.

#include "imaging/IJL.h"
#include "imaging/IJpeg.h"

#include "JpegEncoder.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Gradients, a few shapes and sensor-like noise: close enough to a photo for
// the entropy coder and the chroma planes to have real work.
std::vector<std::uint8_t> PhotoLikePixels()
{
    std::vector<std::uint8_t> bgr(std::size_t(kWidth) * kHeight * 3);
    std::uint32_t noise = 2463534242u;
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* p = bgr.data() + std::size_t(y) * kWidth * 3;
        for (int x = 0; x < kWidth; ++x, p += 3) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const int grain = int(noise % 25) - 12;
            int b = 40 + 160 * y / kHeight, g = 60 + 120 * x / kWidth, r = 200 - 150 * (x + y) / (kWidth + kHeight);
            const int dx = x - 2000, dy = y - 1800;
            if (dx * dx + dy * dy < 900 * 900)
                r = 230, g = 180, b = 60;
            if (x > 3800 && x < 5200 && y > 600 && y < 3300)
                r = 30 + (x / 40 % 2) * 60, g = 90, b = 140;
            const int ripple = int(18 * std::sin(x / 37.0) * std::cos(y / 53.0));
            p[0] = std::uint8_t(std::clamp(b + grain + ripple, 0, 255));
            p[1] = std::uint8_t(std::clamp(g + grain, 0, 255));
            p[2] = std::uint8_t(std::clamp(r + grain - ripple, 0, 255));
        }
    }
    return bgr;
}

struct Photo {
    Photo()
    {
        const std::vector<std::uint8_t> pixels = PhotoLikePixels();
        JpegEncoding encoding;
        encoding.Width = kWidth;
        encoding.Height = kHeight;
        encoding.Input = JCS_EXT_BGR;
        const std::string jpeg =
            CompressJpeg(encoding, [&](int y) { return pixels.data() + std::size_t(y) * kWidth * 3; });
        Bytes.assign(jpeg.begin(), jpeg.end());
        Path = (std::filesystem::temp_directory_path() / ("pellimar-bench-" + std::to_string(getpid()) + ".jpg"))
                   .string();
        std::ofstream(Path, std::ios::binary).write(jpeg.data(), std::streamsize(jpeg.size()));
    }
    ~Photo() { std::remove(Path.c_str()); }

    std::vector<std::uint8_t> Bytes;
    std::string Path;
};

Photo& ThePhoto()
{
    static Photo photo;
    return photo;
}

// TIJpeg as the program uses it: a load, then drawing into a bitmap of the
// decoded size.
void DecodeThroughTIJpeg(benchmark::State& state, std::uint8_t scale)
{
    const std::string& path = ThePhoto().Path;
    const TScaledSize size = ScaleDimensions(kWidth, kHeight, scale);
    TBitmap target;
    target.SetSize(int(size.Width), int(size.Height));
    // Its pages are touched before timing, as the anchor's buffer is.
    target.Canvas().FillRect(Rect(0, 0, int(size.Width), int(size.Height)));
    for (auto _ : state) {
        TIJpeg jpeg;
        jpeg.LoadFromFile(path);
        jpeg.SetScale(scale);
        jpeg.Draw(target.Canvas(), Rect(0, 0, int(size.Width), int(size.Height)));
        benchmark::DoNotOptimize(target.Image().constBits());
    }
}

void DecodeThroughTurboJpeg(benchmark::State& state, std::uint8_t scale)
{
    const std::vector<std::uint8_t>& bytes = ThePhoto().Bytes;
    const TScaledSize size = ScaleDimensions(kWidth, kHeight, scale);
    const int pitch = (int(size.Width) * 3 + 3) & ~3;
    std::vector<std::uint8_t> pixels(std::size_t(pitch) * size.Height);
    tjhandle tj = tjInitDecompress();
    for (auto _ : state) {
        if (tjDecompress2(tj, bytes.data(), bytes.size(), pixels.data(), int(size.Width), pitch, int(size.Height),
                          TJPF_BGR, 0) != 0)
            state.SkipWithError(tjGetErrorStr2(tj));
        benchmark::DoNotOptimize(pixels.data());
    }
    tjDestroy(tj);
}

void DeferredLoad(benchmark::State& state)
{
    const std::string& path = ThePhoto().Path;
    for (auto _ : state) {
        TIJpeg jpeg;
        jpeg.LoadFromFile(path);
        benchmark::DoNotOptimize(jpeg.GetWidth());
    }
}

void Register(const char* name, void (*run)(benchmark::State&, std::uint8_t), std::uint8_t scale)
{
    benchmark::RegisterBenchmark(name, run, scale)->Unit(benchmark::kMillisecond)->UseRealTime();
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
    ThePhoto();
    Register("FullDecode/subject", DecodeThroughTIJpeg, 0);
    Register("FullDecode/anchor", DecodeThroughTurboJpeg, 0);
    Register("EighthDecode/subject", DecodeThroughTIJpeg, 3);
    Register("EighthDecode/anchor", DecodeThroughTurboJpeg, 3);
    benchmark::RegisterBenchmark("DeferredLoad/subject", DeferredLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::AddCustomContext("pair:full decode", "FullDecode/subject FullDecode/anchor 1.10");
    benchmark::AddCustomContext("pair:1/8 decode", "EighthDecode/subject EighthDecode/anchor 1.10");
    benchmark::AddCustomContext("pair:deferred load", "DeferredLoad/subject FullDecode/subject 0.01");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
