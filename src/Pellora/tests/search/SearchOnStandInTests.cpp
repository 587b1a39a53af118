// The take search against the application's stand-in and its sample clips: exact words
// find the sentence that holds them, meaning adds clips by name, and filters narrow.

#include "Pellora/testing/AppStandIn.h"
#include "Pellora/testing/SampleVideo.h"
#include "PelloraCore/footage/LiveSearchAPI.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

using namespace Pellora;
using Mode = PelloraCore::SearchQuery::Mode;

TEST(SearchOnStandInTest, BeachInWordsFindsTheWelcomeTake)
{
    Pellora::testing::AppStandIn service({.seed = Pellora::testing::SampleVideo::addTo});
    PelloraCore::LiveSearchAPI search(AppSync::testing::loopbackAPI(service.origin()));
    // The query is in capitals and the sentence holds "beach." with a full stop, so a match needs
    // case ignored and punctuation kept out of the word.
    const auto hits = runtime::test::runTask([&] { return search.search({.mode = Mode::words, .text = QStringLiteral("BEACH")}); });
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].clipId, Pellora::testing::SampleVideo::clipIds.front());
    ASSERT_EQ(hits[0].moments.size(), 1u);
    EXPECT_TRUE(hits[0].moments[0].text.contains(QStringLiteral("beach."))) << hits[0].moments[0].text.toStdString();
    EXPECT_EQ(hits[0].moments[0].kind, PelloraAPIContract::Components::Schemas::SearchMoment::KindPayload::speech);

    const auto part = runtime::test::runTask([&] { return search.search({.mode = Mode::words, .text = QStringLiteral("bea")}); });
    EXPECT_TRUE(part.empty()) << "whole words only";

    const auto meaning = runtime::test::runTask([&] { return search.search({.mode = Mode::meaning, .text = QStringLiteral("welcome")}); });
    // Stops the test on an empty answer, because the next line indexes the first hit.
    ASSERT_FALSE(meaning.empty());
    const auto& moments = meaning[0].moments;
    EXPECT_TRUE(std::any_of(moments.begin(), moments.end(), [](const auto& moment) {
        return moment.kind == PelloraAPIContract::Components::Schemas::SearchMoment::KindPayload::frame && moment.image;
    })) << "the clip's name shares a word: a frame moment with its poster";

    // The word is the one that matched above, so the empty answer comes from the project filter.
    const auto elsewhere = runtime::test::runTask(
        [&] { return search.search({.mode = Mode::words, .text = QStringLiteral("beach"), .projectId = QStringLiteral("other")}); });
    EXPECT_TRUE(elsewhere.empty()) << "another video";
}
