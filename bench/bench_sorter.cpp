// The sorter on 24-megapixel photos, offscreen: the strip filled with five
// new photos and scrolled by one slot, beside five bare one-eighth decodes
// one after the other; the preview at one half beside a bare half-scale
// decode; and the save of a reversed month of 999 photos with comments
// (journal, lock and folder flushes included) beside the bare renames of
// both passes, on the Linux disk and on an exFAT disk mounted through FUSE.

#include "album/Album.h"
#include "imaging/IJpeg.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiApplication.h"
#include "sorter/Disque.h"
#include "sorter/Enregistrement.h"
#include "sorter/Trieur.h"
#include "sorter/ui/Bande.h"

#include "FuseDisk.h"
#include "JpegEncoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

namespace {

constexpr int PhotoWidth = 6000;
constexpr int PhotoHeight = 4000;
constexpr int StripPhotos = 6;
constexpr int MonthPhotos = 999;

// A sky over rolling hills with grain, at quality 90, 4:2:0: about what a
// camera's photo costs to decode.
std::vector<unsigned char> PhotoBytes()
{
    std::vector<unsigned char> rgb(std::size_t(PhotoWidth) * PhotoHeight * 3);
    std::uint32_t seed = 12345;
    for (int y = 0; y < PhotoHeight; ++y) {
        unsigned char* row = rgb.data() + std::size_t(y) * PhotoWidth * 3;
        for (int x = 0; x < PhotoWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28) - 8;
            const bool hill = y > 2600 + int(300 * std::sin(x / 700.0));
            const int base[3] = {hill ? 60 : 90 + y / 40, hill ? 140 - y / 100 : 120 + y / 50,
                                 hill ? 50 : 200 - y / 30};
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = (unsigned char)std::clamp(base[c] + grain, 0, 255);
        }
    }
    JpegEncoding encoding;
    encoding.Width = PhotoWidth;
    encoding.Height = PhotoHeight;
    const std::string jpeg =
        CompressJpeg(encoding, [&](int y) { return rgb.data() + std::size_t(y) * PhotoWidth * 3; });
    return {jpeg.begin(), jpeg.end()};
}

void Write(const QString& path, const char* bytes, std::size_t size)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(bytes, std::streamsize(size));
}

struct Fixture {
    Fixture()
    {
        QDir root(Root.path());
        root.mkpath(QStringLiteral("strip"));
        root.mkpath(QStringLiteral("2004/05"));
        root.mkpath(QStringLiteral("A_Trier"));
        Photo = PhotoBytes();
        for (int i = 1; i <= StripPhotos; ++i)
            Write(Strip(i), reinterpret_cast<const char*>(Photo.data()), Photo.size());
        WriteMonth(Root.path().toStdString());
        if (!ExFat.Path().empty())
            WriteMonth(ExFat.Path());
        QDir::setCurrent(Root.path());
        for (int k = 0; k < 5; ++k) {
            Slots[std::size_t(k)] = new TImage(&Window);
            Slots[std::size_t(k)]->setGeometry(0, 90 * k, 80, 80);
            Slots[std::size_t(k)]->SetStretch(true);
        }
        Preview = new TImage(&Window);
        Preview->setGeometry(100, 0, 320, 320);
        Preview->SetStretch(true);
        Window.resize(440, 460);
        Window.show();
        QCoreApplication::processEvents();  // exposed: a repaint paints
        for (int i = 1; i <= StripPhotos; ++i)
            List.Ajoute(Utf8ToAnsi(Root.path().toStdString()) + "/strip/",
                        QStringLiteral("%1.jpg").arg(i).toStdString());
    }
    static void WriteMonth(const std::string& root)
    {
        QDir(QString::fromStdString(root)).mkpath(QStringLiteral("2004/05"));
        for (int i = 1; i <= MonthPhotos; ++i) {
            const QString name = QString::fromStdString(root) + QStringLiteral("/2004/05/%1").arg(i, 3, 10, QChar('0'));
            const std::string bytes = std::string("photo ").append(std::to_string(i));
            Write(name + ".jpg", bytes.data(), bytes.size());
            Write(name + ".txt", bytes.data(), bytes.size());
        }
    }
    QString Strip(int i) const { return Root.path() + QStringLiteral("/strip/%1.jpg").arg(i); }

    QTemporaryDir Root;
    FuseDisk ExFat{FuseDisk::ExFat, 64};
    std::vector<unsigned char> Photo;
    QWidget Window;
    std::array<TImage*, 5> Slots{};
    TImage* Preview = nullptr;
    TTrieur List;
};

Fixture* Bench = nullptr;

// Five new photos: a strip that has decoded none of them yet.
void BM_StripRefresh(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TBande strip(Bench->Slots);
        state.ResumeTiming();
        strip.Remplit(Bench->List, 1);
        Bench->Window.repaint();
    }
}

// Four of the five already decoded, one new.
void BM_StripScroll(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        TBande strip(Bench->Slots);
        strip.Remplit(Bench->List, 1);
        Bench->Window.repaint();
        state.ResumeTiming();
        strip.Remplit(Bench->List, 2);
        Bench->Window.repaint();
    }
}

void BareDecodes(benchmark::State& state, int count, int scale)
{
    const std::vector<unsigned char>& bytes = Bench->Photo;
    const int width = (PhotoWidth + scale - 1) / scale;
    const int height = (PhotoHeight + scale - 1) / scale;
    std::vector<unsigned char> pixels(std::size_t(width) * height * 3);
    tjhandle decoder = tjInitDecompress();
    for (auto _ : state)
        for (int i = 0; i < count; ++i)
            tjDecompress2(decoder, bytes.data(), bytes.size(), pixels.data(), width, 0, height, TJPF_BGR, 0);
    tjDestroy(decoder);
}

void BM_BareEighths(benchmark::State& state)
{
    BareDecodes(state, 5, 8);
}

void BM_Preview(benchmark::State& state)
{
    const TApercu photo(Utf8ToAnsi(Bench->Root.path().toStdString()) + "/strip/", "1.jpg");
    for (auto _ : state) {
        Affiche(photo, *Bench->Preview, true);
        Bench->Preview->repaint();
    }
    const auto* shown = dynamic_cast<const TIJpeg*>(Bench->Preview->Picture().Graphic());
    if (!shown || !shown->Decoded())
        state.SkipWithError("the preview was not painted");
}

void BM_BareHalf(benchmark::State& state)
{
    BareDecodes(state, 1, 2);
}

// The album roots the saves run in: the Linux disk, and exFAT.
std::string LinuxRoot()
{
    return Bench->Root.path().toStdString();
}

std::string ExFatRoot()
{
    return Bench->ExFat.Path();
}

// The month listed afresh and put in reverse order, as a user would have
// to arrange it; each save then reverses the files again.
void BM_SaveReversed(benchmark::State& state, std::string (*where)())
{
    const std::string native = where();
    if (native.empty()) {
        state.SkipWithError(("no exFAT disk: " + Bench->ExFat.Error()).c_str());
        return;
    }
    const AnsiString root = Utf8ToAnsi(native);
    for (auto _ : state) {
        state.PauseTiming();
        TTrieur month;
        month.RepMois = root + "\\2004\\05\\";
        const std::vector<AnsiString> photos = ListPhotos(root, "2004", "05");
        for (auto photo = photos.rbegin(); photo != photos.rend(); ++photo)
            month.Ajoute(month.RepMois, *photo + ".jpg");
        TDisque disk;
        state.ResumeTiming();
        EnregistreMois(disk, month);
    }
}

// Each photo and comment to a temporary name and back: 2 x 999 x 2 renames.
void BM_BareRenames(benchmark::State& state, std::string (*where)())
{
    const std::string root = where();
    if (root.empty()) {
        state.SkipWithError(("no exFAT disk: " + Bench->ExFat.Error()).c_str());
        return;
    }
    const std::string folder = root + "/2004/05/";
    std::vector<std::string> names;
    for (int i = 1; i <= MonthPhotos; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%.3d", i);
        names.push_back(folder + number + ".jpg");
        names.push_back(folder + number + ".txt");
    }
    for (auto _ : state) {
        for (const std::string& name : names)
            std::rename(name.c_str(), (name + "~").c_str());
        for (const std::string& name : names)
            std::rename((name + "~").c_str(), name.c_str());
    }
}

BENCHMARK(BM_StripRefresh)->Name("Strip/Refresh")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StripScroll)->Name("Strip/Scroll")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareEighths)->Name("Strip/FiveBareEighths")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Preview)->Name("Preview/Half")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareHalf)->Name("Preview/BareHalf")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SaveReversed, Linux, LinuxRoot)
    ->Name("Save/Reversed999")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_BareRenames, Linux, LinuxRoot)
    ->Name("Save/BareRenames")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SaveReversed, ExFat, ExFatRoot)
    ->Name("Save/ExFatReversed999")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_BareRenames, ExFat, ExFatRoot)
    ->Name("Save/ExFatBareRenames")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    RegisterJpegFormat();
    benchmark::AddCustomContext("pair:Strip refresh, five new 24 MP photos, vs five bare 1/8 decodes",
                                "Strip/Refresh Strip/FiveBareEighths 0.5");
    benchmark::AddCustomContext("pair:Strip scrolled by one slot vs five bare 1/8 decodes",
                                "Strip/Scroll Strip/FiveBareEighths 0.3");
    benchmark::AddCustomContext("pair:Preview of a 24 MP photo at 1/2 vs a bare 1/2 decode",
                                "Preview/Half Preview/BareHalf 0.5");
    benchmark::AddCustomContext("pair:Save of 999 photos with comments, reversed, vs 2 x 999 x 2 bare renames",
                                "Save/Reversed999 Save/BareRenames 2");
    benchmark::AddCustomContext(
        "pair:Save of 999 photos with comments on exFAT, reversed, vs 2 x 999 x 2 bare renames there",
        "Save/ExFatReversed999 Save/ExFatBareRenames 3");
    Fixture fixture;
    Bench = &fixture;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
