/*
 * Checks how words are prepared and sent for emphasis marks. The run cuts the list into batches of
 * at most 4000, awaits each before sending the next and joins the marks in order. A failure ends
 * the run but keeps the marks already received. Cleaning is tested separately: it trims and
 * shortens each word and drops blank ones without touching the indexes of the others.
 */
#include "YDAutoEdits/host/EmphasisBatches.h"

#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

using namespace YDAutoEdits;
using RUZadedaDUR::APIFailure;
using YDVideoEditModel::EmphasisMark;
using YDVideoEditModel::EmphasisWord;

namespace {

// The words share one source and are numbered from 0, so the last index is count - 1 and shows
// which batch a mark came from.
std::vector<EmphasisWord> words(int count)
{
    std::vector<EmphasisWord> list;
    const QUuid source = QUuid::createUuid();
    for (int i = 0; i < count; ++i)
        list.push_back({source, i, "w"});
    return list;
}

} // namespace

// Covers the edges of the batch size: 4000 words fill one batch, 4001 leave a second with a single
// word, and an empty list sends nothing yet still ends with marks.
TEST(EmphasisBatches, WordsGoInBatchesOfFourThousandOneAfterTheOther)
{
    struct Case {
        int words;
        std::vector<std::size_t> batches;
    };
    const Case cases[] = {{0, {}}, {4000, {4000}}, {4001, {4000, 1}}, {8000, {4000, 4000}}};
    for (const Case& c : cases) {
        std::vector<std::size_t> sizes;
        // A true status adds 1 and a false one adds 100, so a total of 1 proves a single call,
        // with true.
        int statuses = 0;
        const auto result = runtime::test::runTask([&]() -> runtime::Task<EmphasisResult> {
            co_return co_await EmphasisBatches::run(
                words(c.words), [&](bool on) { statuses += on ? 1 : 100; },
                [&](std::vector<EmphasisWord> batch) -> runtime::Task<std::vector<EmphasisMark>> {
                    sizes.push_back(batch.size());
                    // One mark per batch, echoing its last word: order shows joining.
                    co_return std::vector<EmphasisMark>{{batch.back().source, batch.back().index, {}, {}}};
                });
        });
        EXPECT_EQ(sizes, c.batches) << c.words;
        EXPECT_EQ(statuses, 1);
        EXPECT_EQ(result.kind, EmphasisResult::Kind::marks);
        // Each batch returns one mark, so there must be as many marks as batches. The last one
        // carries the final word's index.
        ASSERT_EQ(result.marks.size(), c.batches.size());
        if (!result.marks.empty())
            EXPECT_EQ(result.marks.back().index, c.words - 1);
    }
}

// The 9000 words would make batches of 4000, 4000 and 1000. The second call throws, so the third
// batch is never sent and the first batch's two marks remain beside the failure. The status
// callback is left empty, which the run has to accept.
TEST(EmphasisBatches, AFailureKeepsTheMarksOfEarlierBatchesAndSendsNoMore)
{
    int calls = 0;
    const auto result = runtime::test::runTask([&]() -> runtime::Task<EmphasisResult> {
        co_return co_await EmphasisBatches::run(
            words(9000), {}, [&](std::vector<EmphasisWord> batch) -> runtime::Task<std::vector<EmphasisMark>> {
                if (++calls == 2)
                    throw APIFailure::server(429);
                co_return std::vector<EmphasisMark>{{batch[0].source, 0, {}, {}}, {batch[0].source, 0, {}, {}}};
            });
    });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(result.kind, EmphasisResult::Kind::failed);
    EXPECT_EQ(result.marks.size(), 2u); // repeats kept as they came
    EXPECT_EQ(result.failure, APIFailure::server(429));
}

TEST(EmphasisBatches, CleanedTrimsCapsAndDropsBlankWords)
{
    // Trimming happens before the cut and is not repeated. After the leading spaces are gone, the
    // first 100 characters are these 99 letters and one space, and that space stays.
    const QString letters99(99, QLatin1Char('a'));
    // Several code points that show as one character. After 99 letters it is the hundredth, so it
    // must be kept whole and only the text behind it dropped.
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    struct Case {
        const char* name;
        QString text;
        std::optional<QString> kept;
    };
    const Case cases[] = {
        {"spaces and newlines only", " \n\t \n", std::nullopt},
        {"empty", "", std::nullopt},
        {"padded word", "  hello\n", "hello"},
        {"150 letters keep 100", QString(150, QLatin1Char('b')), QString(100, QLatin1Char('b'))},
        {"space at the cut stays", "  " + letters99 + " more letters", letters99 + " "},
        {"a joined emoji is one character", QString(99, QLatin1Char('c')) + family + "dd", QString(99, QLatin1Char('c')) + family},
    };
    const QUuid source = QUuid::createUuid();
    for (const Case& c : cases) {
        // The words on either side show that removing a blank one leaves its neighbours' order and
        // indexes as they were.
        const auto cleaned = EmphasisBatches::cleaned({{source, 1, "before"}, {source, 7, c.text}, {source, 9, "after"}});
        std::vector<EmphasisWord> expected{{source, 1, "before"}};
        if (c.kept)
            expected.push_back({source, 7, *c.kept});
        expected.push_back({source, 9, "after"});
        EXPECT_EQ(cleaned, expected) << c.name;
    }
    EXPECT_TRUE(EmphasisBatches::cleaned({}).empty());
}
