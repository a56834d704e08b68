// The settings file at scale (20 000 values) and case-blind lookups in a
// month of 100 000 photos. Reading the settings must grow linearly with
// their number, a value of an unchanged file must not cost a new read, and
// looking up a missing comment must not cost a new read of the month.

#include "platform/Files.h"
#include "platform/Registry.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const BigKey = "Software\\VELORIN\\Album";
const char* const SmallKey = "Software\\VELORIN\\Petit";

struct Workspace {
    Workspace()
    {
        ::setenv("XDG_CONFIG_HOME", (Root() + "/config").c_str(), 1);
        WriteSettings(BigKey, 20000);
        WriteSettings(SmallKey, 2000);
        Month = Root() + "/2004/05";
        ::mkdir((Root() + "/2004").c_str(), 0777);
        ::mkdir(Month.c_str(), 0777);
        for (int i = 0; i < 100000; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/%05d.jpg", i);
            ::close(::open((Month + name).c_str(), O_WRONLY | O_CREAT, 0666));
        }
        // Left alone for a while, as a month of old photos is.
        const timespec past[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ::utimensat(AT_FDCWD, Month.c_str(), past, 0);
    }

    std::string Root() const { return Dir.path().toStdString(); }

    static void WriteSettings(const char* key, int count)
    {
        TRegistry settings;
        settings.OpenKey(key, true);
        std::ofstream out(TRegistry::FileName(key), std::ios::binary);
        out << "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" << key << "]\n";
        for (int i = 0; i < count; ++i)
            out << "\"V" << i << "\"=dword:" << std::hex << i << std::dec << "\n";
    }

    QTemporaryDir Dir;
    std::string Month;
};

Workspace& Work()
{
    static Workspace work;
    return work;
}

void OpenKey(benchmark::State& state, const char* key, int times)
{
    Work();
    for (auto _ : state)
        for (int i = 0; i < times; ++i) {
            TRegistry settings;
            benchmark::DoNotOptimize(settings.OpenKey(key, false));
            benchmark::DoNotOptimize(settings.ValueExists("PrZoom"));
        }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    benchmark::RegisterBenchmark("Settings/OpenKey/20000", [](benchmark::State& state) { OpenKey(state, BigKey, 1); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Settings/OpenKey/2000x10",
                                 [](benchmark::State& state) { OpenKey(state, SmallKey, 10); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Settings/ValueExists/20000",
                                 [](benchmark::State& state) {
                                     Work();
                                     TRegistry settings;
                                     settings.OpenKey(BigKey, false);
                                     for (auto _ : state)
                                         benchmark::DoNotOptimize(settings.ValueExists("V10000"));
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Lookup/MissingComment",
                                 [](benchmark::State& state) {
                                     const AnsiString comment = Utf8ToAnsi(Work().Month) + "\\05000.txt";
                                     for (auto _ : state)
                                         benchmark::DoNotOptimize(FileExists(comment));
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Lookup/ReadFolder",
                                 [](benchmark::State& state) {
                                     const std::string month = Work().Month;
                                     for (auto _ : state) {
                                         DIR* dir = ::opendir(month.c_str());
                                         while (const dirent* e = ::readdir(dir))
                                             benchmark::DoNotOptimize(e->d_name[0]);
                                         ::closedir(dir);
                                     }
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);

    benchmark::AddCustomContext("pair:Settings, reading 20 000 values vs 10 times 2 000",
                                "Settings/OpenKey/20000 Settings/OpenKey/2000x10 1.5");
    benchmark::AddCustomContext("pair:Settings, a value of the unchanged file vs reading it",
                                "Settings/ValueExists/20000 Settings/OpenKey/20000 0.01");
    benchmark::AddCustomContext("pair:Missing comment in a month of 100 000 photos vs reading the month",
                                "Lookup/MissingComment Lookup/ReadFolder 0.01");

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
