// The keyword index: splitting comment lines into words, the keyword order,
// the three lists with their capacities, and the collection that fills a
// table as Trouve and Ajoute would.

#include "search/U_dico.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using Words = std::vector<AnsiString>;

Words WordsOf(const AnsiString& line)
{
    TStringList words;
    ExtraitMotsLigne(line, words);
    return words.Lines();
}

Words Keys(const TListeMotsClefs& table)
{
    Words keys;
    for (int i = 0; i < table.Nombre(); ++i)
        keys.push_back(table.Element(i)->Clef());
    return keys;
}

std::vector<std::int32_t> Numbers(const TClefListe& entry)
{
    std::vector<std::int32_t> numbers;
    for (int i = 0; i < entry.Nombre(); ++i)
        numbers.push_back(entry.Numero(i));
    return numbers;
}

TEST(ExtraitMotsLigne, KeepsWordsOfThreeBytesAndMoreBetweenSeparators)
{
    const struct {
        AnsiString line;
        Words words;
    } cases[] = {
        {"Vacances \xE0 la mer (\xE9t\xE9 2004) !", {"Vacances", "mer", "\xE9t\xE9", "2004"}},
        {"aujourd'hui", {"aujourd", "hui"}},
        {"porte-monnaie", {"porte", "monnaie"}},
        {"c'est", {"est"}},
        {"[2004]", {"2004"}},
        {"l'\xEEle", {"\xEEle"}},
        {"mer\tbleue", {"mer\tbleue"}},
        {"... .. .", {}},
        {"un de la le", {}},
        {"", {}},
        // Deleted characters join their neighbours.
        {"a!b\"c(d)e?f[g]h", {"abcdefgh"}},
        // Every separator, with words around it.
        {"one'two*thr+fou,fiv-six.sev/eig:nin;ten=ele\\twe",
         {"one", "two", "thr", "fou", "fiv", "six", "sev", "eig", "nin", "ten", "ele", "twe"}},
        // What stays inside words.
        {"a#b$c%d&e<f>g^h_i{j|k}l~m@n`o 1\xA0"
         "2 \x80\x9F\xFF",
         {"a#b$c%d&e<f>g^h_i{j|k}l~m@n`o",
          "1\xA0"
          "2",
          "\x80\x9F\xFF"}},
        {"  mer   mer  ", {"mer", "mer"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WordsOf(c.line), c.words) << c.line;
}

TEST(ExtraitMots, ReplacesTheLinesByTheirWordsLineAfterLine)
{
    auto lines = std::make_unique<TStringList>();
    for (const char* line : {"Vacances", "\xE0 la mer mer", "abc", "def"})
        lines->Add(line);
    const TStringList* given = lines.get();
    ExtraitMots(lines);
    ASSERT_NE(lines.get(), given);
    // A line break separates "abc" from "def"; duplicates stay.
    EXPECT_EQ(lines->Lines(), (Words{"Vacances", "mer", "mer", "abc", "def"}));
}

TEST(CompareClefs, FoldsAsciiLettersUpwardAndComparesOtherBytesByValue)
{
    const struct {
        AnsiString a, b;
        int sign;
    } cases[] = {
        {"Paris", "PARIS", 0},
        {"paris", "parIs", 0},
        {"\xC9t\xE9", "\xE9t\xE9", -1},  // É (0xC9) before é (0xE9): no folding above 0x7F
        {"mer", "merle", -1},            // the shorter first
        {"", "a", -1},
        {"zebre", "ZOO", -1},
        {"ZOO",
         "z\xE8"
         "bre",
         -1},
        {"zzz", "a_b", 1},
        {"A_", "AZ", 1},  // '_' after every letter, 'z' included
        {"a_", "az", 1},
        {"[", "a", 1},  // '[' (0x5B) after 'A' once 'a' is folded
        {"\x7F", "z", 1},
    };
    for (const auto& c : cases) {
        const int got = CompareClefs(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " / " << c.b;
        const int back = CompareClefs(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " / " << c.a;
    }
}

TEST(TListeMotsClefs, KeepsKeywordOrderWhateverTheInsertionOrder)
{
    Words words = {"z\xE8"
                   "bre",
                   "ZOO", "zebre"};
    std::sort(words.begin(), words.end());
    do {
        TListeMotsClefs table;
        for (const AnsiString& w : words)
            table.Trouve(w);
        EXPECT_EQ(Keys(table), (Words{"zebre", "ZOO",
                                      "z\xE8"
                                      "bre"}));
    } while (std::next_permutation(words.begin(), words.end()));
}

TEST(TListeMotsClefs, TrouveMergesAsciiCaseOnlyAndKeepsTheFirstSpelling)
{
    TListeMotsClefs table;
    TClefListe& paris = table.Trouve("Paris");
    paris.Ajoute(1);
    EXPECT_EQ(&table.Trouve("PARIS"), &paris);
    table.Trouve("\xC9t\xE9");
    table.Trouve("\xE9t\xE9");
    EXPECT_EQ(Keys(table), (Words{"Paris", "\xC9t\xE9", "\xE9t\xE9"}));
    EXPECT_EQ(table.Cherche("pArIs"), 0);
    EXPECT_EQ(table.Cherche("Pari"), -1);
    EXPECT_EQ(table.Cherche("Parisien"), -1);
    EXPECT_EQ(table.Element(3), nullptr);
    EXPECT_EQ(table.Element(-1), nullptr);
    EXPECT_EQ(Numbers(*table.Element(0)), (std::vector<std::int32_t>{1}));
}

TEST(TClefListe, AjouteKeepsNumbersAscendingAndOnce)
{
    TClefListe entry("mer");
    EXPECT_EQ(entry.Ajoute(5), 0);
    EXPECT_EQ(entry.Ajoute(5), 0);
    EXPECT_EQ(entry.Ajoute(7), 1);
    EXPECT_EQ(entry.Ajoute(3), 0);
    EXPECT_EQ(entry.Ajoute(6), 2);
    EXPECT_EQ(entry.Ajoute(7), 3);
    EXPECT_EQ(Numbers(entry), (std::vector<std::int32_t>{3, 5, 6, 7}));
    EXPECT_EQ(entry.Cherche(6), 2);
    EXPECT_EQ(entry.Cherche(4), -1);
    EXPECT_EQ(entry.Cherche(8), -1);
}

TEST(TClefListe, RemovalsOutsideTheNumbersChangeNothing)
{
    const struct {
        const char* what;
        void (*remove)(TClefListe&);
        std::vector<std::int32_t> left;
    } cases[] = {
        {"Supprime of an absent number", [](TClefListe& e) { e.Supprime(4); }, {3, 5, 7}},
        {"SupprimeA(-1)", [](TClefListe& e) { e.SupprimeA(-1); }, {3, 5, 7}},
        {"SupprimeA(Nombre)", [](TClefListe& e) { e.SupprimeA(3); }, {3, 5, 7}},
        {"Supprime of a present number", [](TClefListe& e) { e.Supprime(5); }, {3, 7}},
        {"SupprimeA(0)", [](TClefListe& e) { e.SupprimeA(0); }, {5, 7}},
    };
    for (const auto& c : cases) {
        TClefListe entry("k");
        for (std::int32_t n : {7, 3, 5})
            entry.Ajoute(n);
        c.remove(entry);
        EXPECT_EQ(Numbers(entry), c.left) << c.what;
        EXPECT_EQ(entry.Capacite(), 4) << c.what;  // never shrinks
    }
}

TEST(Capacities, GrowInTheirFixedSteps)
{
    TClefListe entry("k");
    std::vector<int> entryCapacities = {entry.Capacite()};
    for (std::int32_t n = 0; n < 7; ++n) {
        entry.Ajoute(n);
        entryCapacities.push_back(entry.Capacite());
    }
    EXPECT_EQ(entryCapacities, (std::vector<int>{2, 2, 2, 4, 4, 6, 6, 8}));
    entry.Ajoute(3);  // already there: no growth
    EXPECT_EQ(entry.Capacite(), 8);

    TListeMotsClefs table;
    EXPECT_EQ(table.Capacite(), 30);
    for (int i = 0; i < 30; ++i)
        table.Trouve("mot" + std::to_string(i));
    EXPECT_EQ(table.Capacite(), 30);
    table.Trouve("MOT0");
    EXPECT_EQ(table.Capacite(), 30);
    table.Trouve("mot30");
    EXPECT_EQ(table.Capacite(), 60);

    TListeFichiers files;
    EXPECT_EQ(files.Capacite(), 15);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(files.Ajoute("2004\\07\\001.jpg"), i);  // the same path gets a number each time
    EXPECT_EQ(files.Capacite(), 15);
    EXPECT_EQ(files.Ajoute("2004\\07\\016.jpg"), 15);
    EXPECT_EQ(files.Capacite(), 30);
    EXPECT_EQ(files.Chemin(15), "2004\\07\\016.jpg");
}

TEST(ShortStrings, KeywordsAndPathsKeepTheirFirst255Bytes)
{
    const AnsiString word(300, 'x');
    TListeMotsClefs table;
    table.Trouve(word);
    EXPECT_EQ(table.Element(0)->Clef(), word.substr(0, 255));
    // The long and the cut spelling name the same entry.
    EXPECT_EQ(table.Cherche(word), 0);
    table.Trouve(word.substr(0, 255));
    EXPECT_EQ(table.Nombre(), 1);
    TListeFichiers files;
    files.Ajoute(AnsiString(300, 'p'));
    EXPECT_EQ(files.Chemin(0), AnsiString(255, 'p'));
}

// The same keys, spellings, numbers and capacities.
void ExpectSameTable(const TListeMotsClefs& built, const TListeMotsClefs& expected)
{
    ASSERT_EQ(Keys(built), Keys(expected));
    EXPECT_EQ(built.Capacite(), expected.Capacite());
    for (int i = 0; i < expected.Nombre(); ++i) {
        EXPECT_EQ(Numbers(*built.Element(i)), Numbers(*expected.Element(i))) << expected.Element(i)->Clef();
        EXPECT_EQ(built.Element(i)->Capacite(), expected.Element(i)->Capacite()) << expected.Element(i)->Clef();
    }
}

// A collection fed any sequence leaves the table that Trouve and Ajoute
// would have built from the same sequence.
TEST(TRecueilClefs, BuildsTheTableThatTrouveAndAjouteBuild)
{
    std::mt19937 random(20040731);
    const Words stems = {"mer",
                         "MER",
                         "Mer",
                         "\xE9t\xE9",
                         "\xC9t\xE9",
                         "zebre",
                         "ZOO",
                         "z\xE8"
                         "bre",
                         "a_b",
                         "AZB",
                         "abc",
                         "ab",
                         AnsiString(260, 'q'),
                         AnsiString(255, 'q') + "r",
                         "Paris",
                         "paris"};
    for (int round = 0; round < 50; ++round) {
        TListeMotsClefs expected;
        TListeMotsClefs built;
        TRecueilClefs collection;
        const int steps = int(random() % 400);
        for (int step = 0; step < steps; ++step) {
            AnsiString word = stems[random() % stems.size()];
            if (random() % 3 == 0)
                word += std::to_string(random() % 40);
            const auto number = std::int32_t(random() % 300);
            expected.Trouve(word).Ajoute(number);
            collection.Ajoute(collection.Trouve(word), number);
        }
        collection.Installe(built);
        ExpectSameTable(built, expected);
    }
}

// Every byte, alone and on either side of an eight-byte boundary, against
// every other: only ASCII letters of two cases name one keyword.
TEST(TRecueilClefs, MergesOnlyTheKeywordsThatTheKeywordOrderEquates)
{
    TListeMotsClefs expected;
    TListeMotsClefs built;
    TRecueilClefs collection;
    std::int32_t number = 0;
    for (const AnsiString& frame :
         {AnsiString("#"), AnsiString("abcdefg#"), AnsiString("abcdefgh#"), AnsiString("abcdefghijklmno#xyz")})
        for (int b = 0; b < 256; ++b) {
            AnsiString word = frame;
            word[frame.find('#')] = char(b);
            expected.Trouve(word).Ajoute(number);
            collection.Ajoute(collection.Trouve(word), number++);
        }
    collection.Installe(built);
    ExpectSameTable(built, expected);
    EXPECT_EQ(built.Nombre(), 4 * (256 - 26));
}

// The lines of a text as the comment reader splits them: CR, LF or CR LF.
std::unique_ptr<TStringList> LinesOf(const AnsiString& text)
{
    auto lines = std::make_unique<TStringList>();
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = std::min(text.find_first_of("\r\n", i), text.size());
        lines->Add(text.substr(i, end - i));
        i = end;
        if (i < text.size() && text[i] == '\r')
            ++i;
        if (i < text.size() && text[i] == '\n')
            ++i;
    }
    return lines;
}

// Random comments over bytes of every kind: AjouteTexte, and AjouteMots of
// the words split ahead in batches of comments (as a rebuild splits a
// month), gather what ExtraitMots gives of their lines, word after word.
TEST(TRecueilClefs, AjouteTexteAndAjouteMotsGatherTheWordsOfEveryLine)
{
    std::mt19937 random(19680521);
    const AnsiString bytes = AnsiString("abcABCmerMER\xE9\xC9\x80\xFF_") + '\0' + "!\"()?[] '*+,-./:;=\\\r\n\t";
    TListeMotsClefs expected;
    TRecueilClefs collection;
    TRecueilClefs splitAhead;
    auto batch = std::make_unique<TMotsDecoupes>();
    for (std::int32_t number = 0; number < 2000; ++number) {
        AnsiString text;
        for (int length = int(random() % 60); length > 0; --length)
            text += random() % 4 == 0 ? bytes[random() % bytes.size()] : "merle"[random() % 5];
        if (number % 100 == 0)
            text += AnsiString(300, 'w');  // cut to a short string once gathered
        collection.AjouteTexte(text, number);
        const std::size_t first = batch->Nombre();
        batch->AjouteTexte(text);
        splitAhead.AjouteMots(*batch, first, batch->Nombre(), number);
        if (random() % 8 == 0)
            batch = std::make_unique<TMotsDecoupes>();
        std::unique_ptr<TStringList> words = LinesOf(text);
        ExtraitMots(words);
        for (const AnsiString& word : words->Lines())
            expected.Trouve(word).Ajoute(number);
    }
    for (TRecueilClefs* gathered : {&collection, &splitAhead}) {
        TListeMotsClefs built;
        gathered->Installe(built);
        ExpectSameTable(built, expected);
    }
}

}  // namespace
