// The search expression built by the buttons, its cutting rule, and the
// search over a small index.

#include "search/Recherche.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<AnsiString>;

enum Button { Ajouter, Soustraire };

TEST(Expression, ButtonsAddSubtractAndNeutraliseTerms)
{
    const struct {
        AnsiString before;
        Button button;
        AnsiString keyword;
        AnsiString after;
    } steps[] = {
        // One sequence, each step on the result of the one before.
        {"", Ajouter, "mer", "+mer,"},
        {"+mer,", Ajouter, "mer", "+mer,"},
        {"+mer,", Soustraire, "mer", ""},
        {"", Soustraire, "mer", "-mer,"},
        {"-mer,", Soustraire, "mer", "-mer,"},
        {"-mer,", Ajouter, "mer", ""},
        // Added terms go in front, subtracted ones at the end.
        {"+mer,", Ajouter, "Vacances", "+Vacances,+mer,"},
        {"+Vacances,+mer,", Soustraire, "2004", "+Vacances,+mer,-2004,"},
        {"+Vacances,+mer,-2004,", Ajouter, "2004", "+Vacances,+mer,"},
        // Nothing chosen.
        {"+mer,", Ajouter, "", "+mer,"},
        {"+mer,", Soustraire, "", "+mer,"},
        // The presence test is a substring test: "chat" ends "lechat".
        {"+lechat,", Ajouter, "chat", "+lechat,"},
        {"+lechat,", Soustraire, "chat", "+lechat,"},
        // Letter case counts in the expression.
        {"+mer,", Ajouter, "Mer", "+Mer,+mer,"},
    };
    for (const auto& s : steps) {
        const AnsiString after =
            s.button == Ajouter ? AjouteAExpression(s.before, s.keyword) : SoustraitDeExpression(s.before, s.keyword);
        EXPECT_EQ(after, s.after) << s.before << (s.button == Ajouter ? " + " : " - ") << s.keyword;
    }
}

TEST(Expression, CutsIntoAddedAndSubtractedKeywords)
{
    const struct {
        AnsiString expression;
        Words added, subtracted;
    } cases[] = {
        {"+Vacances,+mer,-2004,", {"Vacances", "mer"}, {"2004"}},
        {"+mer,", {"mer"}, {}},
        {"-2004,", {}, {"2004"}},
        {"-2004,-mer,", {}, {"2004", "mer"}},
        {"+a,-b,-c,", {"a"}, {"b", "c"}},
        {"", {}, {}},
        {"-", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClefsAjoutees(c.expression), c.added) << c.expression;
        EXPECT_EQ(ClefsSoustraites(c.expression), c.subtracted) << c.expression;
    }
}

class Search : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* path : {"2003\\07\\001.jpg", "2003\\07\\002.jpg", "2003\\12\\001.jpg", "2004\\02\\001.jpg"})
            Fichiers.Ajoute(path);
        const std::pair<const char*, std::vector<std::int32_t>> keywords[] = {
            {"Vacances", {0, 1, 3}}, {"mer", {1, 2}}, {"2004", {1}}, {"neige", {}}};
        for (const auto& [keyword, numbers] : keywords) {
            TClefListe& entry = MotsClefs.Trouve(keyword);
            for (std::int32_t n : numbers)
                entry.Ajoute(n);
        }
    }

    TListeFichiers Fichiers;
    TListeMotsClefs MotsClefs;
};

TEST_F(Search, FindsPhotosWithAnAddedKeywordAndNoSubtractedOne)
{
    const struct {
        AnsiString expression;
        Words paths;
    } cases[] = {
        {"+Vacances,+mer,-2004,", {"2003\\07\\001.jpg", "2003\\12\\001.jpg", "2004\\02\\001.jpg"}},
        // A photo having two added keywords is listed once.
        {"+Vacances,+mer,", {"2003\\07\\001.jpg", "2003\\07\\002.jpg", "2003\\12\\001.jpg", "2004\\02\\001.jpg"}},
        {"+mer,", {"2003\\07\\002.jpg", "2003\\12\\001.jpg"}},
        {"+MER,", {"2003\\07\\002.jpg", "2003\\12\\001.jpg"}},
        {"+neige,", {}},
        {"-2004,", {}},
        {"", {}},
        {"+mer,-Vacances,-mer,", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Recherche(c.expression, MotsClefs, Fichiers), c.paths) << c.expression;
    EXPECT_EQ(MotsClefs.Nombre(), 4);
}

TEST_F(Search, AKeywordTheTableLacksJoinsItWithoutPhotos)
{
    EXPECT_EQ(Recherche("+plage,+mer,-soleil,", MotsClefs, Fichiers),
              (Words{"2003\\07\\002.jpg", "2003\\12\\001.jpg"}));
    ASSERT_EQ(MotsClefs.Nombre(), 6);
    for (const char* added : {"plage", "soleil"}) {
        const int index = MotsClefs.Cherche(added);
        ASSERT_GE(index, 0) << added;
        EXPECT_EQ(MotsClefs.Element(index)->Nombre(), 0) << added;
    }
}

}  // namespace
