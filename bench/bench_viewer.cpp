// Steps of the viewer on 24-megapixel photos, from the navigator's button to
// the view's first paint, offscreen, in "Retaille si trop grand" at
// 1280 x 800: to a neighbour decoded ahead, back to back, and cold (a jump
// through the photo list, or with nothing decoded ahead); beside what plain
// Qt viewers do with the same file and libjpeg-turbo's bare decode. Also a
// repaint with nothing changed, and the peak memory of stepping through 20
// photos. Photos come in four kinds: a smooth synthetic picture, and one
// of a camera's size and weight, without and with restart markers, and
// tagged with EXIF orientation 6 (stored on its side, shown upright).

#include "app/Preload.h"
#include "app/ui/Startup.h"
#include "app/ui/U_info.h"
#include "app/ui/U_princ.h"
#include "imaging/IJpeg.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiApplication.h"

#include "tools/ExifWriter.h"
#include "JpegEncoder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <vector>

namespace {

constexpr int PhotoWidth = 6000;
constexpr int PhotoHeight = 4000;
// The view of such a photo in "Retaille si trop grand" at 1280 x 800.
constexpr int ViewWidth = 1117;
constexpr int ViewHeight = 745;
constexpr int TimedPhotos = 8;  // a jump of 3 never lands on a neighbour
constexpr int MemoryPhotos = 20;

// Every question is answered Yes: the end of the album wraps to its start.
class YesDialogs : public TDialogs {
public:
    void ShowMessage(const QString&) override {}
    TModalResult MessageDlg(const QString&, TMsgDlgType, unsigned) override { return mrYes; }
    void ShowException(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool InputQuery(const QString&, const QString&, QString&) override { return false; }
    bool SavePicture(TFileDialogRequest&) override { return false; }
    bool OpenPicture(TFileDialogRequest&) override { return false; }
    bool ChooseFolder(const QString&, QString&) override { return false; }
    bool PrintDialog(TPrinter&, const TPrintDialogOptions&) override { return false; }
};

enum TKind { Synthetic, Camera, CameraRestarts, CameraTagged, Kinds };
constexpr std::array<const char*, Kinds> KindNames{"synthetic", "camera", "camera_restarts", "camera_tagged"};

// Gradients and shapes: a smooth picture that compresses well.
QImage Scene()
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
    return image;
}

// Grain of the given amplitude on every sample, and with `texture` a fine
// pattern as of leaves or fabric.
void Roughen(QImage& image, int amplitude, bool texture, quint32 seed)
{
    QRandomGenerator grain(seed);
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width() * 3; ++x) {
            const int pixel = x / 3;
            const int pattern = texture ? ((pixel * 7 + y * 3) % 23) - 11 + ((pixel / 3 + y / 5) % 9) * 2 : 0;
            const int noise = int(grain.bounded(2 * amplitude + 1)) - amplitude;
            row[x] = uchar(std::clamp(int(row[x]) + pattern + noise, 0, 255));
        }
    }
}

void RestartEveryRow(jpeg_compress_struct& cinfo)
{
    cinfo.restart_in_rows = 1;
}

std::string Encode(const QImage& image, int quality, bool restarts)
{
    JpegEncoding encoding;
    encoding.Width = PhotoWidth;
    encoding.Height = PhotoHeight;
    encoding.Quality = quality;
    if (restarts)
        encoding.Adjust = &RestartEveryRow;
    return CompressJpeg(encoding, [&](int y) { return image.constScanLine(y); });
}

// The photo file of each kind; both camera kinds hold the same pixels.
std::array<std::string, Kinds> PhotoFiles()
{
    std::array<std::string, Kinds> files;
    QImage image = Scene();
    Roughen(image, 8, false, 7);
    files[Synthetic] = Encode(image, 90, false);
    image = Scene();
    Roughen(image, 10, true, 7);
    files[Camera] = Encode(image, 92, false);
    files[CameraRestarts] = Encode(image, 92, true);
    // Stored on its side: shown upright, 4000 x 6000.
    ExifIfd ifd0;
    ifd0.Orientation(6);
    files[CameraTagged] = InsertAfterSoi(files[Camera], ExifApp1(ifd0, ExifByteOrder::Intel));
    return files;
}

// An album of `count` copies of one photo in 2004/05, and settings that
// open the main window in its normal state at 1280 x 800.
struct BenchAlbum {
    BenchAlbum(int count, const std::string& bytes)
    {
        QDir(Root.path()).mkpath(QStringLiteral("2004/05"));
        for (int i = 1; i <= count; ++i) {
            std::ofstream out(Photo(i).toStdString(), std::ios::binary);
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
        Enter();
        TRegistry settings;
        settings.OpenKey(SettingsKey, true);
        settings.WriteInteger("PrWSi", 0);
        settings.WriteInteger("PrZoom", 3);
        settings.WriteInteger("PrWidth", 1280);
        settings.WriteInteger("PrHeight", 800);
        for (const char* name : {"DerAnnee", "DerMois", "DerPhoto"})
            settings.WriteInteger(name, 0);
    }

    // The album and its settings become the program's.
    void Enter() const
    {
        qputenv("XDG_CONFIG_HOME", (Root.path() + QStringLiteral("/config")).toUtf8());
        QDir::setCurrent(Root.path());
    }

    QString Photo(int i) const
    {
        return QStringLiteral("%1/2004/05/%2.jpg").arg(Root.path()).arg(i, 3, 10, QChar('0'));
    }

    QTemporaryDir Root;
};

std::map<TKind, std::unique_ptr<BenchAlbum>> Albums;
YesDialogs Answers;

// What the window's loop runs after the photo's paint: the start of the
// decodes around it. The other windows' paints are left out, as before.
void AfterPaint()
{
    QCoreApplication::sendPostedEvents(F_princ, QEvent::MetaCall);
}

void Step()
{
    F_info->B_suivClick();
    F_princ->I_Photo->repaint();
    AfterPaint();
}

// Until the shown photo and the photos around it are decoded.
void Settle()
{
    ProcessMessages();
    if (F_princ && F_princ->Preload)
        F_princ->Preload->WaitIdle();
}

// The program open on an album for the time of one benchmark, its first
// photo shown.
class Program {
public:
    explicit Program(TKind kind, bool highQuality = false)
    {
        Albums.at(kind)->Enter();
        if (!CreateForms()) {
            std::fprintf(stderr, "the program did not start\n");
            std::exit(1);
        }
        if (highQuality)
            F_princ->HauteQualiteClick();
        F_princ->I_Photo->repaint();
        Settle();
    }
    ~Program() { DestroyForms(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
};

// Through the photo list to a photo three places on: never a neighbour.
void Jump()
{
    auto* photos = F_info->findChild<QComboBox*>(QStringLiteral("Comb_photo"));
    photos->setCurrentIndex((photos->currentIndex() + 3) % photos->count());
    F_info->Comb_photoChange();
    F_princ->I_Photo->repaint();
    AfterPaint();
}

// Steps after a pause in which the neighbours are decoded.
void BM_StepPreloaded(benchmark::State& state, TKind kind, bool highQuality)
{
    const Program program(kind, highQuality);
    for (auto _ : state) {
        state.PauseTiming();
        Settle();
        state.ResumeTiming();
        Step();
    }
}

// Steps as fast as they come, as when the key is held down.
void BM_StepBackToBack(benchmark::State& state, TKind kind)
{
    const Program program(kind);
    for (auto _ : state)
        Step();
}

// A jump to a photo that is no neighbour, after a pause.
void BM_Jump(benchmark::State& state, TKind kind)
{
    const Program program(kind);
    for (auto _ : state) {
        state.PauseTiming();
        Settle();
        state.ResumeTiming();
        Jump();
    }
}

// Steps with nothing decoded ahead, as before the preload.
void BM_StepUnloaded(benchmark::State& state, TKind kind, bool highQuality)
{
    const Program program(kind, highQuality);
    F_princ->Preload.reset();
    for (auto _ : state)
        Step();
}

void BM_Repaint(benchmark::State& state, TKind kind)
{
    const Program program(kind);
    Step();
    for (auto _ : state)
        F_princ->I_Photo->repaint();
}

// A plain Qt viewer: read the whole file, draw it scaled into the window.
void BM_QtViewer(benchmark::State& state, TKind kind)
{
    QImage window(1280, 800 - 55, QImage::Format_RGB32);
    const QString photo = Albums.at(kind)->Photo(1);
    for (auto _ : state) {
        const QImage image = QImageReader(photo).read();
        QPainter painter(&window);
        painter.drawImage(QRect(0, 0, ViewWidth, ViewHeight), image);
    }
}

// The fastest plain Qt way: the reader decodes at the view's size.
void BM_QtScaledViewer(benchmark::State& state, TKind kind)
{
    QImage window(1280, 800 - 55, QImage::Format_RGB32);
    const QString photo = Albums.at(kind)->Photo(1);
    for (auto _ : state) {
        QImageReader reader(photo);
        reader.setScaledSize(QSize(ViewWidth, ViewHeight));
        const QImage image = reader.read();
        QPainter painter(&window);
        painter.drawImage(0, 0, image);
    }
}

void BM_BareDecode(benchmark::State& state, TKind kind)
{
    std::ifstream in(Albums.at(kind)->Photo(1).toStdString(), std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<unsigned char> pixels(std::size_t(PhotoWidth) * PhotoHeight * 3);
    tjhandle decoder = tjInitDecompress();
    for (auto _ : state)
        tjDecompress2(decoder, bytes.data(), bytes.size(), pixels.data(), PhotoWidth, 0, PhotoHeight, TJPF_BGR, 0);
    tjDestroy(decoder);
}

std::string Named(const char* name, TKind kind)
{
    return std::string(name) + "/" + KindNames[kind];
}

template <typename... Args>
void Register(const char* name, TKind kind, void (*run)(benchmark::State&, TKind, Args...), Args... args)
{
    benchmark::RegisterBenchmark(Named(name, kind).c_str(), run, kind, args...)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void Pair(const char* label, const char* subject, const char* anchor, TKind kind, double target)
{
    char value[160];
    std::snprintf(value, sizeof value, "%s %s %g", Named(subject, kind).c_str(), Named(anchor, kind).c_str(), target);
    benchmark::AddCustomContext(std::string("pair:") + label + ", " + KindNames[kind], value);
}

void RegisterAll()
{
    for (const TKind kind : {Synthetic, Camera}) {
        Register("Step/Preloaded", kind, BM_StepPreloaded, false);
        Register("Step/PreloadedQuality", kind, BM_StepPreloaded, true);
        Register("Step/BackToBack", kind, BM_StepBackToBack);
        Register("Step/Unloaded", kind, BM_StepUnloaded, false);
        Register("Step/UnloadedQuality", kind, BM_StepUnloaded, true);
        Register("Repaint", kind, BM_Repaint);
        Register("QtViewer", kind, BM_QtViewer);
        Register("QtScaledViewer", kind, BM_QtScaledViewer);
        Pair("Step to a preloaded neighbour vs bare decode", "Step/Preloaded", "BareDecode", kind, 0.08);
        Pair("Step to a preloaded neighbour vs Qt viewer at the view's size", "Step/Preloaded", "QtScaledViewer", kind,
             0.12);
        Pair("Step to a preloaded neighbour, high quality, vs bare decode", "Step/PreloadedQuality", "BareDecode", kind,
             0.08);
        Pair("Steps back to back vs bare decode each", "Step/BackToBack", "BareDecode", kind, 0.4);
        Pair("Step with nothing decoded ahead vs bare decode", "Step/Unloaded", "BareDecode", kind, 1.25);
        Pair("Step with nothing decoded ahead, high quality, vs bare decode", "Step/UnloadedQuality", "BareDecode",
             kind, 1.5);
        Pair("Step with nothing decoded ahead vs plain Qt viewer", "Step/Unloaded", "QtViewer", kind, 0.6);
        Pair("Repaint with nothing changed vs step with nothing decoded ahead", "Repaint", "Step/Unloaded", kind, 0.1);
    }
    for (const TKind kind : {Synthetic, Camera, CameraRestarts, CameraTagged}) {
        Register("Jump", kind, BM_Jump);
        Register("BareDecode", kind, BM_BareDecode);
    }
    Register("Step/Preloaded", CameraRestarts, BM_StepPreloaded, false);
    Pair("Step to a preloaded neighbour, restart markers, vs bare decode", "Step/Preloaded", "BareDecode",
         CameraRestarts, 0.06);
    Register("Step/Preloaded", CameraTagged, BM_StepPreloaded, false);
    Pair("Step to a preloaded neighbour vs bare decode", "Step/Preloaded", "BareDecode", CameraTagged, 0.08);
    Pair("Cold step (a jump), turned upright, vs bare decode", "Jump", "BareDecode", CameraTagged, 0.5);
    Pair("Cold step (a jump) vs bare decode", "Jump", "BareDecode", Synthetic, 0.4);
    Pair("Cold step (a jump) vs bare decode", "Jump", "BareDecode", Camera, 0.4);
    Pair("Cold step (a jump), restart markers, vs bare decode", "Jump", "BareDecode", CameraRestarts, 0.4);
}

// The peak resident memory of this process, in bytes.
long PeakResident()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::atol(line.c_str() + 6) * 1024L;
    return 0;
}

// Peak resident memory, in bytes, of a child that starts the program in
// `folder` and steps through `photos` photos. The child is a program of its
// own, so that neither the parent's memory nor the making of the album is
// counted; it writes its peak into the folder.
long PeakMemory(const QString& folder, int photos, const char* mode)
{
    const std::string path = folder.toStdString();
    const pid_t child = fork();
    if (child == 0) {
        const std::string count = std::to_string(photos);
        // This very program, wherever the album made the current folder.
        execl("/proc/self/exe", "bench_viewer", "--memory-child", path.c_str(), count.c_str(), mode,
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    long peak = 0;
    std::ifstream(path + "/peak") >> peak;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? peak : 0;
}

// Shows the first photo as a user sees it, then steps on, with or without
// a pause for the neighbours before each step.
int MemoryChild(const char* folder, int photos, const std::string& mode)
{
    qputenv("XDG_CONFIG_HOME", QByteArray(folder) + "/config");
    QDir::setCurrent(QString::fromLocal8Bit(folder));
    if (!CreateForms())
        return 1;
    if (mode.starts_with("quality"))
        F_princ->HauteQualiteClick();
    if (!F_info->Model().Cursor().Photos.empty())
        F_princ->I_Photo->repaint();
    const bool pause = mode.ends_with("pause");
    for (int i = 0; i < photos; ++i) {
        if (pause)
            Settle();
        Step();
    }
    DestroyForms();
    std::ofstream(std::string(folder) + "/peak") << PeakResident();
    return 0;
}

void MemoryFigures(const std::string& bytes)
{
    const BenchAlbum empty(0, bytes);
    const long idle = PeakMemory(empty.Root.path(), 0, "plain");
    const BenchAlbum album(MemoryPhotos, bytes);
    const double bitmap = double(PhotoWidth) * PhotoHeight * 3;
    for (const char* mode : {"plain", "plain-pause", "quality", "quality-pause"}) {
        const long peak = PeakMemory(album.Root.path(), MemoryPhotos, mode);
        char label[120], figure[160];
        std::snprintf(label, sizeof label, "figure:Peak memory stepping through %d photos, %s", MemoryPhotos, mode);
        std::snprintf(figure, sizeof figure,
                      "%.2f decoded bitmaps above idle (idle %ld MiB, peak %ld MiB; target <= 5)",
                      double(peak - idle) / bitmap, idle >> 20, peak >> 20);
        benchmark::AddCustomContext(label, figure);
    }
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
        return MemoryChild(argv[2], std::atoi(argv[3]), argv[4]);

    const std::array<std::string, Kinds> files = PhotoFiles();
    MemoryFigures(files[Camera]);
    for (int kind = 0; kind < Kinds; ++kind) {
        const std::string& bytes = files[kind];
        Albums[TKind(kind)] = std::make_unique<BenchAlbum>(TimedPhotos, bytes);
        char figure[80];
        std::snprintf(figure, sizeof figure, "%.1f MB", double(bytes.size()) / 1e6);
        benchmark::AddCustomContext(std::string("figure:Photo file, ") + KindNames[kind], figure);
    }
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Albums.clear();
    return 0;
}
