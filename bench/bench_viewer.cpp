// One next-photo step of the viewer on 24-megapixel photos, from the
// navigator's button to the view's first paint, offscreen, in "Retaille si
// trop grand" at 1280 x 800; beside what a plain Qt viewer does with the same
// file and libjpeg-turbo's bare decode. Also a repaint with nothing changed,
// and the peak memory of stepping through 20 photos, in plain display and in
// high quality.

#include "app/ui/Startup.h"
#include "app/ui/U_info.h"
#include "app/ui/U_princ.h"
#include "imaging/IJpeg.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiApplication.h"

#include "JpegEncoder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int PhotoWidth = 6000;
constexpr int PhotoHeight = 4000;
constexpr int Photos = 20;

// Every question is answered Yes: the end of the album wraps to its start.
class YesDialogs : public TDialogs {
public:
    void ShowMessage(const QString&) override {}
    TModalResult MessageDlg(const QString&, TMsgDlgType, unsigned) override { return mrYes; }
    void ShowException(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool InputQuery(const QString&, const QString&, QString&) override { return false; }
    bool SavePicture(TFileDialogRequest&) override { return false; }
    bool OpenPicture(TFileDialogRequest&) override { return false; }
    bool PrintDialog(TPrinter&, const TPrintDialogOptions&) override { return false; }
};

// A photo-like picture (gradients, shapes, grain) at quality 90, 4:2:0.
std::string PhotoBytes()
{
    QImage image(PhotoWidth, PhotoHeight, QImage::Format_RGB888);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, PhotoHeight);
    sky.setColorAt(0, QColor(40, 70, 160));
    sky.setColorAt(0.6, QColor(250, 180, 90));
    sky.setColorAt(1, QColor(40, 120, 40));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(250, 220, 120));
    painter.drawEllipse(QPoint(4200, 1200), 500, 500);
    painter.setBrush(QColor(30, 90, 30));
    for (int i = 0; i < 40; ++i)
        painter.drawEllipse(QPoint(150 * i, 3000 + (i % 7) * 60), 260, 200);
    painter.end();
    QRandomGenerator grain(7);
    for (int y = 0; y < PhotoHeight; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < PhotoWidth * 3; ++x)
            row[x] = uchar(std::clamp(int(row[x]) + int(grain.bounded(17)) - 8, 0, 255));
    }
    return EncodeJpeg(image, 90);
}

// An album of `count` copies of the photo in 2004/05, and settings that
// open the main window in its normal state at 1280 x 800.
struct BenchAlbum {
    explicit BenchAlbum(int count)
    {
        if (count > 0) {
            QDir(Root.path()).mkpath(QStringLiteral("2004/05"));
            const std::string bytes = PhotoBytes();
            for (int i = 1; i <= count; ++i) {
                std::ofstream out(QStringLiteral("%1/2004/05/%2.jpg").arg(Root.path()).arg(i, 3, 10, QChar('0'))
                                      .toStdString(), std::ios::binary);
                out.write(bytes.data(), std::streamsize(bytes.size()));
            }
        }
        qputenv("XDG_CONFIG_HOME", (Root.path() + QStringLiteral("/config")).toUtf8());
        QDir::setCurrent(Root.path());
        TRegistry settings;
        settings.OpenKey(SettingsKey, true);
        settings.WriteInteger("PrWSi", 0);
        settings.WriteInteger("PrZoom", 3);
        settings.WriteInteger("PrWidth", 1280);
        settings.WriteInteger("PrHeight", 800);
        for (const char* name : {"DerAnnee", "DerMois", "DerPhoto"})
            settings.WriteInteger(name, 0);
    }

    QString FirstPhoto() const { return Root.path() + QStringLiteral("/2004/05/001.jpg"); }

    QTemporaryDir Root;
};

BenchAlbum* Album = nullptr;
YesDialogs Answers;

void Step()
{
    F_info->B_suivClick();
    F_princ->I_Photo->repaint();
}

void BM_StepQualityOff(benchmark::State& state)
{
    for (auto _ : state)
        Step();
}

void BM_StepQualityOn(benchmark::State& state)
{
    F_princ->HauteQualiteClick();
    for (auto _ : state)
        Step();
    F_princ->HauteQualiteClick();
}

void BM_Repaint(benchmark::State& state)
{
    Step();
    for (auto _ : state)
        F_princ->I_Photo->repaint();
}

// A plain Qt viewer: read the file, draw it scaled into the window.
void BM_QtViewer(benchmark::State& state)
{
    QImage window(1280, 800 - 55, QImage::Format_RGB32);
    for (auto _ : state) {
        const QImage photo = QImageReader(Album->FirstPhoto()).read();
        QPainter painter(&window);
        painter.drawImage(QRect(0, 0, 1117, 745), photo);
    }
}

void BM_BareDecode(benchmark::State& state)
{
    std::ifstream in(Album->FirstPhoto().toStdString(), std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<unsigned char> pixels(std::size_t(PhotoWidth) * PhotoHeight * 3);
    tjhandle decoder = tjInitDecompress();
    for (auto _ : state)
        tjDecompress2(decoder, bytes.data(), bytes.size(), pixels.data(), PhotoWidth, 0, PhotoHeight, TJPF_BGR, 0);
    tjDestroy(decoder);
}

BENCHMARK(BM_StepQualityOff)->Name("Step/QualityOff")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepQualityOn)->Name("Step/QualityOn")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Repaint)->Name("Repaint")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QtViewer)->Name("Step/QtViewer")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareDecode)->Name("Step/BareDecode")->Unit(benchmark::kMillisecond)->UseRealTime();

// The peak resident memory of this process, in bytes: the high-water mark
// of its own memory since it was started.
long OwnPeakMemory()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6) * 1024L;
    return 0;
}

// Peak resident memory, in bytes, of a child that starts the program in
// `album` and steps through `photos` photos, with high quality on or off;
// the album is written by the parent, and the child reports its own peak,
// so that neither the album's making nor the parent's memory is counted.
long PeakMemory(const BenchAlbum& album, int photos, bool highQuality, const char* self)
{
    QProcess child;
    child.start(QString::fromLocal8Bit(self), {QStringLiteral("--memory-child"), album.Root.path(),
                                               QString::number(photos), highQuality ? "on" : "off"});
    child.waitForFinished(-1);
    return child.readAllStandardOutput().trimmed().toLong();
}

int MemoryChild(const char* folder, int photos, bool highQuality)
{
    qputenv("XDG_CONFIG_HOME", QByteArray(folder) + "/config");
    QDir::setCurrent(QString::fromLocal8Bit(folder));
    if (!CreateForms())
        return 1;
    if (highQuality)
        F_princ->HauteQualiteClick();
    for (int i = 0; i < photos; ++i)
        Step();
    DestroyForms();
    std::printf("%ld\n", OwnPeakMemory());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    RegisterJpegFormat();
    SetApplicationTitle(QStringLiteral("Pellimar"));
    SetDialogs(&Answers);
    if (argc == 5 && std::string(argv[1]) == "--memory-child")
        return MemoryChild(argv[2], std::atoi(argv[3]), std::string(argv[4]) == "on");

    {
        const BenchAlbum empty(0);
        const BenchAlbum full(Photos);
        for (const bool highQuality : {false, true}) {
            const long idle = PeakMemory(empty, 0, highQuality, argv[0]);
            const long stepping = PeakMemory(full, Photos, highQuality, argv[0]);
            const double bitmap = double(PhotoWidth) * PhotoHeight * 3;
            char figure[160];
            std::snprintf(figure, sizeof figure,
                          "%.2f decoded bitmaps above idle (idle %ld MiB, peak %ld MiB; target <= 1.5)",
                          double(stepping - idle) / bitmap, idle >> 20, stepping >> 20);
            benchmark::AddCustomContext(highQuality ? "figure:Peak memory stepping through 20 photos, high quality on"
                                                    : "figure:Peak memory stepping through 20 photos, high quality off",
                                        figure);
        }
    }
    benchmark::AddCustomContext("pair:Step, high quality off, vs a plain Qt viewer", "Step/QualityOff Step/QtViewer 0.6");
    benchmark::AddCustomContext("pair:Step, high quality off, vs bare decode", "Step/QualityOff Step/BareDecode 1.25");
    benchmark::AddCustomContext("pair:Step, high quality on, vs bare decode", "Step/QualityOn Step/BareDecode 1.5");
    benchmark::AddCustomContext("pair:Repaint with nothing changed vs step", "Repaint Step/QualityOff 0.1");

    BenchAlbum album(3);
    Album = &album;
    if (!CreateForms())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyForms();
    return 0;
}
