// The keyword index on a generated album of 100 000 comment files of about
// 30 words each, drawn from a vocabulary of 20 000 words (French accented
// words among them) with a skewed, Zipf-like frequency: the rebuild beside a
// bare listing and read of the same files, beside ripgrep listing the files
// that hold a word with all its threads (and beside the platform's own
// listing and reading, which it cannot go below, and its indexing alone on
// comments in memory, which runs beside the reading), ChargeBase beside a bare
// read and split into lines, SauveBase beside bare writes of the same bytes,
// a search with five added and two subtracted keywords, opening the search
// window, and the memory of the loaded index.

#include "app/ui/U_princ.h"
#include "platform/FileBytes.h"
#include "platform/Files.h"
#include "platform/ui/UiApplication.h"
#include "search/BaseAlb.h"
#include "search/Recherche.h"
#include "search/ui/U_chercheur.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string_view>
#include <vector>

namespace {

constexpr int Comments = 100000;
constexpr int WordsPerComment = 30;
constexpr int Vocabulary = 20000;
constexpr int CommentsPerMonth = 84;

// Syllables in Windows-1252; about one word in five holds an accent.
const char* const Syllables[] = {
    "ba", "be", "bo", "ca", "ce", "co", "da", "de", "di", "fa",  "fo",   "ga", "la", "le", "li", "lo",  "ma",  "me",
    "mi", "mo", "na", "ne", "no", "pa", "pe", "po", "ra", "re",  "ri",   "ro", "sa", "se", "so", "ta",  "te",  "ti",
    "to", "va", "ve", "vi", "ch", "ou", "an", "on", "in", "eau", "ille", "gn", "r",  "s",  "t",  "mer", "val", "port"};
const char* const Accents[] = {"\xE9",
                               "\xE8",
                               "\xEA",
                               "\xE0",
                               "\xE7"
                               "a",
                               "\xF4",
                               "\xEE",
                               "\xFB",
                               "\xEB"};

std::vector<AnsiString> MakeVocabulary(std::mt19937& random)
{
    std::vector<AnsiString> words;
    std::set<AnsiString> seen;  // folded as the keyword order folds
    while (int(words.size()) < Vocabulary) {
        AnsiString word;
        const int syllables = 2 + int(random() % 3);
        for (int i = 0; i < syllables; ++i)
            word += random() % 12 == 0 ? Accents[random() % std::size(Accents)]
                                       : Syllables[random() % std::size(Syllables)];
        AnsiString folded = word;
        for (char& c : folded)
            if (c >= 'a' && c <= 'z')
                c = char(c - 32);
        if (word.size() >= 3 && seen.insert(folded).second)
            words.push_back(word);
    }
    return words;
}

// Writes the album and its base.alb, once for the whole run.
class BenchAlbum {
public:
    BenchAlbum()
    {
        std::mt19937 random(1968);
        Words = MakeVocabulary(random);
        std::vector<double> cumulative(Words.size());
        double sum = 0;
        for (std::size_t r = 0; r < Words.size(); ++r)
            cumulative[r] = sum += 1.0 / double(r + 1);
        std::uniform_real_distribution<double> uniform(0, sum);
        const char* const separators[] = {" ", " ", " ", " ", ", ", ". ", " l'", " \xE0 la ", " (", ") ", " - "};
        for (int i = 0; i < Comments; ++i) {
            const int month = i / CommentsPerMonth;
            char relative[32];
            std::snprintf(relative, sizeof relative, "%04d/%02d/%03d.txt", 1990 + month / 12, month % 12 + 1,
                          i % CommentsPerMonth + 1);
            AnsiString text;
            for (int w = 0; w < WordsPerComment; ++w) {
                if (w > 0)
                    text += w % 10 == 0 ? "\r\n" : separators[random() % std::size(separators)];
                const auto rank = std::size_t(std::upper_bound(cumulative.begin(), cumulative.end(), uniform(random)) -
                                              cumulative.begin());
                text += Words[std::min(rank, Words.size() - 1)];
            }
            Write(Root() + "/" + relative, text);
        }
        TListeFichiers fichiers;
        TListeMotsClefs motsClefs;
        ParcourtAnnees(Root(), fichiers, motsClefs);
        Base = Root() + "/base.alb";
        SauveBase(Base, fichiers, motsClefs);
        Bytes = TexteBase(fichiers, motsClefs);
        Keywords = motsClefs.Nombre();
    }

    std::string Root() const { return Dir.path().toStdString(); }

    static void Write(const std::string& path, const std::string& bytes)
    {
        QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
        std::ofstream(path, std::ios::binary) << bytes;
    }

    QTemporaryDir Dir;
    std::vector<AnsiString> Words;  // by falling frequency
    std::string Base;
    AnsiString Bytes;
    int Keywords = 0;
};

BenchAlbum* Album = nullptr;

// Nothing to answer: a failure shows on the error stream.
// --- Rebuild ------------------------------------------------------------------

void BM_Rebuild(benchmark::State& state)
{
    for (auto _ : state) {
        TListeFichiers fichiers;
        TListeMotsClefs motsClefs;
        ParcourtAnnees(Album->Root(), fichiers, motsClefs);
        benchmark::DoNotOptimize(motsClefs.Nombre());
    }
}

// The listing and reading that the rebuild does through the platform,
// without splitting or indexing: what the rebuild costs before its own work.
void BM_PlatformListAndRead(benchmark::State& state)
{
    const AnsiString root = Album->Root();
    for (auto _ : state) {
        std::size_t total = 0;
        for (const TListedName& year : ListNames(root + "\\????", faDirectory))
            for (const TListedName& month : ListNames(root + "\\" + year.Name + "\\??", faDirectory)) {
                const TOpenFolder folder(root + "\\" + year.Name + "\\" + month.Name + "\\");
                for (const TListedName& comment : folder.List("*.txt", faAnyFile))
                    total += ReadFileBytes(folder, comment).size();
            }
        benchmark::DoNotOptimize(total);
    }
}

// The rebuild's own work on comments already in memory: splitting them
// into words and gathering the words into the keyword table.
void BM_IndexingOnly(benchmark::State& state)
{
    std::vector<AnsiString> texts;
    const AnsiString root = Album->Root();
    for (const TListedName& year : ListNames(root + "\\????", faDirectory))
        for (const TListedName& month : ListNames(root + "\\" + year.Name + "\\??", faDirectory)) {
            const AnsiString folder = root + "\\" + year.Name + "\\" + month.Name + "\\";
            for (const TListedName& comment : ListNames(folder + "*.txt", faAnyFile))
                texts.push_back(ReadFileBytes(folder + comment.Name));
        }
    for (auto _ : state) {
        TRecueilClefs recueil;
        for (std::size_t i = 0; i < texts.size(); ++i)
            recueil.AjouteTexte(texts[i], std::int32_t(i));
        TListeMotsClefs motsClefs;
        recueil.Installe(motsClefs);
        benchmark::DoNotOptimize(motsClefs.Nombre());
    }
}

// A word of plain letters, of middling frequency: what a user would look
// for with ripgrep.
std::string SearchedWord()
{
    for (std::size_t rank = 100;; ++rank) {
        const AnsiString& word = Album->Words[rank];
        if (std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            return word;
    }
}

// ripgrep listing the files that hold the word, on every core.
void BM_Ripgrep(benchmark::State& state)
{
    const std::string word = SearchedWord();
    const std::string root = Album->Root();
    const char* const arguments[] = {"rg", "-l", "--", word.c_str(), root.c_str(), nullptr};
    posix_spawn_file_actions_t output;
    posix_spawn_file_actions_init(&output);
    posix_spawn_file_actions_addopen(&output, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawnp(&child, "rg", &output, nullptr, const_cast<char* const*>(arguments), environ) != 0) {
            state.SkipWithError("ripgrep (rg) is not installed");
            break;
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("ripgrep found nothing");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&output);
}

std::vector<std::string> Listed(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        ::closedir(dir);
    }
    return names;
}

void BM_ListAndRead(benchmark::State& state)
{
    char buffer[1 << 16];
    for (auto _ : state) {
        std::size_t total = 0;
        for (const std::string& year : Listed(Album->Root()))
            for (const std::string& month : Listed(Album->Root() + "/" + year))
                for (const std::string& name : Listed(Album->Root() + "/" + year + "/" + month)) {
                    const int fd = ::open((Album->Root() + "/" + year + "/" + month + "/" + name).c_str(), O_RDONLY);
                    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
                        total += std::size_t(got);
                    ::close(fd);
                }
        benchmark::DoNotOptimize(total);
    }
}

// --- Load ---------------------------------------------------------------------

void BM_ChargeBase(benchmark::State& state)
{
    for (auto _ : state) {
        TListeFichiers fichiers;
        TListeMotsClefs motsClefs;
        ChargeBase(Album->Base, fichiers, motsClefs);
        benchmark::DoNotOptimize(motsClefs.Nombre());
    }
}

void BM_ReadAndSplit(benchmark::State& state)
{
    for (auto _ : state) {
        const int fd = ::open(Album->Base.c_str(), O_RDONLY);
        struct stat st;
        ::fstat(fd, &st);
        std::string bytes(std::size_t(st.st_size), '\0');
        for (std::size_t done = 0; done < bytes.size();)
            done += std::size_t(::read(fd, bytes.data() + done, bytes.size() - done));
        ::close(fd);
        std::vector<std::string_view> lines;
        const std::string_view text(bytes);
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find("\r\n", start), text.size());
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        benchmark::DoNotOptimize(lines.data());
    }
}

// --- Save ---------------------------------------------------------------------

void BM_SauveBase(benchmark::State& state)
{
    TListeFichiers fichiers;
    TListeMotsClefs motsClefs;
    ChargeBase(Album->Base, fichiers, motsClefs);
    const AnsiString target = Album->Root() + "/saved.alb";
    for (auto _ : state)
        SauveBase(target, fichiers, motsClefs);
}

void BareWrite(benchmark::State& state, bool durable)
{
    const std::string target = Album->Root() + "/bare.alb";
    for (auto _ : state) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (std::size_t done = 0; done < Album->Bytes.size();)
            done += std::size_t(::write(fd, Album->Bytes.data() + done, Album->Bytes.size() - done));
        if (durable)
            ::fsync(fd);
        ::close(fd);
    }
}

void BM_BareWrite(benchmark::State& state)
{
    BareWrite(state, false);
}
void BM_BareDurableWrite(benchmark::State& state)
{
    BareWrite(state, true);
}

// --- Search -------------------------------------------------------------------

// Five added keywords of middling frequency, two frequent ones subtracted.
AnsiString SearchExpression()
{
    AnsiString expression;
    for (const std::size_t rank : {20, 100, 500, 2000, 8000})
        expression = AjouteAExpression(expression, Album->Words[rank]);
    for (const std::size_t rank : {3, 40})
        expression = SoustraitDeExpression(expression, Album->Words[rank]);
    return expression;
}

void BM_Search(benchmark::State& state)
{
    TListeFichiers fichiers;
    TListeMotsClefs motsClefs;
    ChargeBase(Album->Base, fichiers, motsClefs);
    const AnsiString expression = SearchExpression();
    std::size_t found = 0;
    for (auto _ : state) {
        found = Recherche(expression, motsClefs, fichiers).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["photos found"] = double(found);
}

// --- The window ---------------------------------------------------------------

// Opening the window with base.alb beside the years: the load and the
// keyword list sorted by the locale.
void BM_OpenWindow(benchmark::State& state)
{
    TF_princ owner;
    for (auto _ : state) {
        auto* window = new TForm_chercheur(&owner);
        state.PauseTiming();
        delete window;  // saves base.alb
        state.ResumeTiming();
    }
}

// « &OK » in the window: the search, its sort and the result list.
void BM_WindowSearch(benchmark::State& state)
{
    TF_princ owner;
    auto* window = new TForm_chercheur(&owner);
    window->Edit_clefs->setText(FromAnsi(SearchExpression()));
    for (auto _ : state)
        window->BitBtn_okClick();
    state.counters["photos found"] = double(window->ListBox_resultats->count());
}

BENCHMARK(BM_Rebuild)->Name("Rebuild/ParcourtAnnees")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlatformListAndRead)->Name("Rebuild/PlatformListAndRead")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListAndRead)->Name("Rebuild/BareListAndRead")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ripgrep)->Name("Rebuild/RipgrepList")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IndexingOnly)->Name("Rebuild/IndexingOnly")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChargeBase)->Name("Load/ChargeBase")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadAndSplit)->Name("Load/BareReadAndSplit")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SauveBase)->Name("Save/SauveBase")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareWrite)->Name("Save/BareWrite")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareDurableWrite)->Name("Save/BareWriteFsync")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Search)->Name("Search/Recherche")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WindowSearch)->Name("Search/WindowOk")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OpenWindow)->Name("Window/Open")->Unit(benchmark::kMillisecond)->UseRealTime();

// Heap bytes held by a loaded index, beside the file's size.
std::string IndexMemory()
{
    const std::size_t before = mallinfo2().uordblks;
    auto fichiers = std::make_unique<TListeFichiers>();
    auto motsClefs = std::make_unique<TListeMotsClefs>();
    ChargeBase(Album->Base, *fichiers, *motsClefs);
    const std::size_t held = mallinfo2().uordblks - before;
    char figure[200];
    std::snprintf(figure, sizeof figure, "%.2f MiB for a file of %.2f MiB (%.2f x; %d photos, %d keywords)",
                  double(held) / (1 << 20), double(Album->Bytes.size()) / (1 << 20),
                  double(held) / double(Album->Bytes.size()), fichiers->Nombre(), motsClefs->Nombre());
    return figure;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    BenchAlbum album;
    Album = &album;
    QDir::setCurrent(album.Dir.path());  // the window's base.alb

    benchmark::AddCustomContext("figure:Memory of the loaded index", IndexMemory());
    benchmark::AddCustomContext("pair:Rebuild vs a bare listing and read",
                                "Rebuild/ParcourtAnnees Rebuild/BareListAndRead 1.5");
    benchmark::AddCustomContext("pair:Rebuild vs rg -l of a word, all threads",
                                "Rebuild/ParcourtAnnees Rebuild/RipgrepList 1.0");
    benchmark::AddCustomContext("pair:ChargeBase vs a bare read and split", "Load/ChargeBase Load/BareReadAndSplit 3");
    benchmark::AddCustomContext("pair:SauveBase vs a bare write", "Save/SauveBase Save/BareWrite 2");
    benchmark::AddCustomContext("pair:SauveBase vs a bare write and fsync", "Save/SauveBase Save/BareWriteFsync 2");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
