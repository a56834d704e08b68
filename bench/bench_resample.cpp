// Resample of a 6000 x 4000 photo-like picture to 1920 x 1280, next to Qt's
// smooth scaling of the same picture in its native 32-bit format, and its
// speed-up over the test oracle (the plain pixel-by-pixel resampler that the
// tests check it against). The pairs and their targets are declared in main.

#include "imaging/U_resample.h"
#include "ResampleReference.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

constexpr int kSourceWidth = 6000, kSourceHeight = 4000;
constexpr int kWidth = 1920, kHeight = 1280;

// Sky and ground gradients, soft discs, hard-edged shapes and grain, so that
// neither flat areas nor regular patterns dominate.
QImage PaintPicture()
{
    QImage image(kSourceWidth, kSourceHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, kSourceWidth * 0.3, kSourceHeight * 0.6);
    sky.setColorAt(0, QColor(30, 60, 140));
    sky.setColorAt(1, QColor(250, 200, 150));
    painter.fillRect(image.rect(), sky);
    QLinearGradient ground(0, kSourceHeight * 0.6, kSourceWidth, kSourceHeight);
    ground.setColorAt(0, QColor(40, 90, 30));
    ground.setColorAt(1, QColor(120, 80, 40));
    painter.fillRect(QRectF(0, kSourceHeight * 0.6, kSourceWidth, kSourceHeight * 0.4), ground);

    std::mt19937 random(42);
    std::uniform_real_distribution<double> across(0, kSourceWidth), down(0, kSourceHeight), size(50, 900);
    std::uniform_int_distribution<int> level(0, 255);
    const auto colour = [&](int alpha) { return QColor(level(random), level(random), level(random), alpha); };
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        const QPointF centre(across(random), down(random));
        const double radius = size(random);
        QRadialGradient disc(centre, radius);
        disc.setColorAt(0, colour(230));
        disc.setColorAt(1, colour(0));
        painter.setBrush(disc);
        painter.drawEllipse(centre, radius, radius);
    }
    for (int i = 0; i < 80; ++i) {
        QPolygonF shape;
        const QPointF corner(across(random), down(random));
        for (int k = 0; k < 5; ++k)
            shape << corner + QPointF(size(random) - 450, size(random) - 450);
        painter.setBrush(colour(180));
        painter.drawPolygon(shape);
    }
    painter.end();

    std::uniform_int_distribution<int> grain(-6, 6);
    for (int y = 0; y < kSourceHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kSourceWidth; ++x) {
            const int g = grain(random);
            const auto shift = [g](int c) { return std::clamp(c + g, 0, 255); };
            row[x] = qRgb(shift(qRed(row[x])), shift(qGreen(row[x])), shift(qBlue(row[x])));
        }
    }
    return image;
}

// The same picture as Qt's 32-bit image and as our bitmap, painted on first
// use.
struct TPictures {
    TPictures() : Rgb32(PaintPicture()) { Bitmap.SetImage(Rgb32); }
    QImage Rgb32;
    TBitmap Bitmap;
};

TPictures& Pictures()
{
    static TPictures pictures;
    return pictures;
}

// The caller sizes the destination before the call, so that is left out of
// the timing; each iteration writes all of its pixels again.
template <typename Resampler>
void ResampleInto(benchmark::State& state, Resampler resample)
{
    TBitmap& source = Pictures().Bitmap;
    TBitmap destination;
    destination.SetSize(kWidth, kHeight);
    for (auto _ : state) {
        resample(source, destination);
        benchmark::DoNotOptimize(destination.Image().constBits());
    }
}

void QtSmooth(benchmark::State& state, const QImage& source)
{
    for (auto _ : state) {
        const QImage scaled = source.scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled.constBits());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    benchmark::RegisterBenchmark(
        "Resample",
        [](benchmark::State& state) {
            ResampleInto(state, [](const TBitmap& source, TBitmap& destination) { Resample(source, destination); });
        })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QtSmooth/RGB32", [](benchmark::State& state) { QtSmooth(state, Pictures().Rgb32); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "ResampleReference",
        [](benchmark::State& state) {
            ResampleInto(state, [](TBitmap& source, TBitmap& destination) { ResampleReference(source, destination); });
        })
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);

    benchmark::AddCustomContext("pair:Resample vs Qt smooth scaling, RGB32", "Resample QtSmooth/RGB32 1.0");
    benchmark::AddCustomContext("speedup:Resample over the test oracle (plain per-pixel resampler)",
                                "Resample ResampleReference 50");

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
