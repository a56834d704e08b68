// The rebuild's indexing thread: comments are indexed in the order they were
// handed over, through every wait for room and for batches; Termine returns
// once all are indexed; a failed indexing stops the scan; an abandoned one
// never hangs.

#include "search/IndexationParallele.h"

#include "platform/Exceptions.h"
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

AnsiString Text(int i, std::size_t size) { return AnsiString(size, char('a' + i % 26)); }

std::vector<AnsiString> Numbered(int count)
{
    std::vector<AnsiString> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back(std::to_string(i));
    return paths;
}

TEST(IndexationParallele, IndexesEverythingInOrderBeforeTermineReturns)
{
    const struct {
        int count;
        std::size_t size;
    } cases[] = {
        {0, 10},
        {1, 10},
        {255, 10},
        {257, 10},
        {10000, 10},     // beyond the comments the scan may keep ahead
        {40, 1 << 20},   // beyond the bytes it may keep ahead
    };
    for (const auto& c : cases) {
        std::vector<AnsiString> indexed;
        bool bytesRight = true;
        TIndexationParallele indexation([&](std::string_view path, std::string_view text) {
            bytesRight = bytesRight && text == Text(std::stoi(AnsiString(path)), c.size);
            indexed.emplace_back(path);
        });
        for (int i = 0; i < c.count; ++i)
            indexation.Remet(std::to_string(i), Text(i, c.size));
        indexation.Termine();
        EXPECT_EQ(indexed, Numbered(c.count)) << c.count << " of " << c.size;
        EXPECT_TRUE(bytesRight) << c.count << " of " << c.size;
    }
}

TEST(IndexationParallele, AFailedIndexingStopsTheScanAndIsRaisedAgainAtTheEnd)
{
    int indexed = 0;
    TIndexationParallele indexation([&](std::string_view path, std::string_view) {
        if (path == "300")
            throw EListError("List index out of bounds (300)");
        ++indexed;
    });
    int handed = 0;
    try {
        for (; handed < 100000; ++handed)
            indexation.Remet(std::to_string(handed), "mer");
        ADD_FAILURE() << "the scan went on to the end";
    } catch (const EListError&) {
    }
    EXPECT_LT(handed, 100000);
    EXPECT_THROW(indexation.Termine(), EListError);
    EXPECT_EQ(indexed, 300);
}

TEST(IndexationParallele, AnAbandonedIndexingEnds)
{
    // In a child: an indexing thread left waiting would hang the test.
    ChildProcess child([] {
        for (const int handed : {0, 3, 5000}) {
            TIndexationParallele indexation([](std::string_view, std::string_view) {});
            for (int i = 0; i < handed; ++i)
                indexation.Remet(std::to_string(i), "mer");
        }
    });
    EXPECT_EQ(child.Wait(std::chrono::seconds(10)), 0);
}

}  // namespace
