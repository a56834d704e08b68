// The reader thread of the rebuild: comments come in the order they were
// read, through every wait for room and for batches, a read error comes in
// its turn, and a rebuild that stops early never waits for a reading that
// nobody takes.

#include "search/LectureEnAvance.h"

#include "platform/Exceptions.h"
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// `count` comments of `size` bytes each, numbered in their paths.
std::function<void(const TLectureEnAvance::TRemise&)> Comments(int count, std::size_t size)
{
    return [=](const TLectureEnAvance::TRemise& remet) {
        for (int i = 0; i < count; ++i)
            remet({std::to_string(i), AnsiString(size, char('a' + i % 26))});
    };
}

// The paths taken, in order, checking each comment's bytes.
std::vector<AnsiString> TakeAll(TLectureEnAvance& lecture, std::size_t size)
{
    std::vector<AnsiString> paths;
    while (std::optional<TCommentaireLu> lu = lecture.Suivant()) {
        const int i = std::stoi(lu->Chemin);
        EXPECT_EQ(lu->Texte, AnsiString(size, char('a' + i % 26))) << i;
        paths.push_back(lu->Chemin);
    }
    return paths;
}

std::vector<AnsiString> Numbered(int count)
{
    std::vector<AnsiString> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back(std::to_string(i));
    return paths;
}

TEST(LectureEnAvance, HandsEverythingOverInOrder)
{
    const struct {
        int count;
        std::size_t size;
    } cases[] = {
        {0, 10},
        {1, 10},
        {31, 10},
        {33, 10},
        {5000, 10},          // beyond the comments the reader keeps ahead
        {40, 1 << 20},       // beyond the bytes it keeps ahead
    };
    for (const auto& c : cases) {
        TLectureEnAvance lecture(Comments(c.count, c.size));
        EXPECT_EQ(TakeAll(lecture, c.size), Numbered(c.count)) << c.count << " of " << c.size;
        EXPECT_FALSE(lecture.Suivant());
    }
}

TEST(LectureEnAvance, AReadErrorComesAfterEverythingReadBeforeIt)
{
    for (const int before : {0, 5, 3000}) {
        TLectureEnAvance lecture([&](const TLectureEnAvance::TRemise& remet) {
            Comments(before, 10)(remet);
            throw EFOpenError("Cannot open file \"x\".");
        });
        std::vector<AnsiString> paths;
        try {
            while (std::optional<TCommentaireLu> lu = lecture.Suivant())
                paths.push_back(lu->Chemin);
            ADD_FAILURE() << "no error after " << before;
        } catch (const EFOpenError& e) {
            EXPECT_STREQ(e.what(), "Cannot open file \"x\".");
        }
        EXPECT_EQ(paths, Numbered(before));
        EXPECT_FALSE(lecture.Suivant());
    }
}

TEST(LectureEnAvance, ARebuildThatStopsEndsTheReading)
{
    // In a child: a reading left waiting for room would hang the test.
    ChildProcess child([] {
        for (const int taken : {0, 3, 40}) {
            TLectureEnAvance lecture([](const TLectureEnAvance::TRemise& remet) {
                for (int i = 0;; ++i)
                    remet({std::to_string(i), "mer"});
            });
            for (int i = 0; i < taken; ++i)
                if (lecture.Suivant()->Chemin != std::to_string(i))
                    ::_exit(1);
        }
    });
    EXPECT_EQ(child.Wait(std::chrono::seconds(10)), 0);
}

}  // namespace
