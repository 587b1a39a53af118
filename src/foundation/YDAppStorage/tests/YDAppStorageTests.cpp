/*
 * Runs the version parser, the version order and the update decision over sets of cases, then
 * follows one offer through being shown, a new evaluator and being forgotten. An in-memory store
 * takes the place of the saved defaults, so evaluators that share it see each other's stored text.
 */
#include "foundation/YDAppStorage/YDAppStorage.h"

#include <gtest/gtest.h>

using namespace YDAppStorage;
using Decision = UpgradeGateEvaluator::Decision;

TEST(AppVersion, ParsesTheNumbersBetweenDots)
{
    // Skipped pieces close the gap: in "1.2.3-beta" the last piece is dropped whole, not read as
    // 3, and "v1.2" keeps one number, which is too few. The last case holds a non-ASCII digit,
    // which the pattern's 0-9 excludes.
    const struct {
        QString text;
        std::optional<AppVersion> expected;
    } cases[] = {
        {"1.2", AppVersion{1, 2, 0}},
        {"1.2.3", AppVersion{1, 2, 3}},
        {"1.2.3.4", AppVersion{1, 2, 3}},
        {"1..2", AppVersion{1, 2, 0}},
        {".1.2.", AppVersion{1, 2, 0}},
        {"1.x.2", AppVersion{1, 2, 0}},
        {"1.2.3-beta", AppVersion{1, 2, 0}},
        {"+1.2", AppVersion{1, 2, 0}},
        {"-1.2", AppVersion{-1, 2, 0}},
        {"1. 2.3", AppVersion{1, 3, 0}},
        {"1.99999999999999999999.3", AppVersion{1, 3, 0}},
        {"v1.2", std::nullopt},
        {"7", std::nullopt},
        {"", std::nullopt},
        {"1.\u0663", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(AppVersion::parse(c.text), c.expected);
    }
}

TEST(AppVersion, OrdersByMajorMinorPatch)
{
    // Dereferences without a check, so each text passed has to hold at least two numbers.
    auto v = [](const char* text) { return *AppVersion::parse(text); };
    // Numbers, not text: 10 is above 9, while a text comparison would put "1.10.0" first.
    EXPECT_GT(v("1.10.0"), v("1.9.5"));
    EXPECT_GT(v("2.0.0"), v("1.99.99"));
    EXPECT_EQ(v("1.2"), v("1.2.0"));
    EXPECT_LT(v("1.2.3"), v("1.2.4"));
}

TEST(UpgradeGateEvaluator, DecidesBetweenForcedSoftAndNoUpdate)
{
    const struct {
        const char* name;
        std::optional<QString> current;
        std::optional<QString> minimum;
        std::optional<QString> latest;
        std::optional<QString> stored;
        Decision expected;
    } cases[] = {
        {"below the minimum", "1.9.9", "2.0", "2.1", std::nullopt, Decision::force()},
        {"at the minimum, newer offered", "2.0.0", "2.0", "2.1", std::nullopt, Decision::soft("2.1")},
        {"latest already shown", "2.0.0", std::nullopt, "2.1", "2.1", Decision::none()},
        {"stored differs as text", "2.0.0", std::nullopt, "2.1", "2.1.0", Decision::soft("2.1")},
        {"up to date", "2.1.0", std::nullopt, "2.1", std::nullopt, Decision::none()},
        {"no current version", std::nullopt, "2.0", "2.1", std::nullopt, Decision::none()},
        {"minimum not a version", "1.0", "abc", "2.1", std::nullopt, Decision::soft("2.1")},
        {"latest not a version", "1.0", std::nullopt, "next", std::nullopt, Decision::none()},
        {"current not a version", "dev", "2.0", "2.1", std::nullopt, Decision::none()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = std::make_shared<defaults::InMemoryStore>();
        // Without a stored value the key stays absent, as in a store where no offer has been
        // marked.
        if (c.stored)
            store->set(UpgradeGateEvaluator::softUpgradeShownVersionKey, *c.stored);
        // A new evaluator per case has no mark of its own, so just the stored text can silence an
        // offer.
        EXPECT_EQ(UpgradeGateEvaluator(store, c.current).evaluate(c.minimum, c.latest), c.expected);
    }

    auto store = std::make_shared<defaults::InMemoryStore>();
    store->set(UpgradeGateEvaluator::softUpgradeShownVersionKey, 21);
    EXPECT_EQ(UpgradeGateEvaluator(store, "2.0").evaluate(std::nullopt, "2.1"), Decision::soft("2.1"))
        << "a stored value that is not text counts as nothing stored";
}

TEST(UpgradeGateEvaluator, AMarkedOfferSilencesThisEvaluatorButNotTheNextLaunch)
{
    auto store = std::make_shared<defaults::InMemoryStore>();
    UpgradeGateEvaluator evaluator(store, "2.0");
    evaluator.markSoftUpgradeShown("2.1");
    EXPECT_TRUE(evaluator.softUpgradeHasBeenMarkedShown());
    EXPECT_EQ(store->value<QString>(UpgradeGateEvaluator::softUpgradeShownVersionKey), "2.1");
    // 2.2 was not the version marked, yet the flag in the evaluator silences offers for any
    // version.
    EXPECT_EQ(evaluator.evaluate(std::nullopt, "2.2"), Decision::none());
    EXPECT_EQ(evaluator.evaluate("2.1", "2.2"), Decision::force()) << "forcing ignores the mark";

    // Sharing the store but not the flag, this one is held back by the text "2.1" alone and still
    // offers 2.2.
    UpgradeGateEvaluator nextLaunch(store, "2.0");
    EXPECT_EQ(nextLaunch.evaluate(std::nullopt, "2.1"), Decision::none());
    EXPECT_EQ(nextLaunch.evaluate(std::nullopt, "2.2"), Decision::soft("2.2"));

    UpgradeGateEvaluator::forgetSoftUpgradeShown(*store);
    EXPECT_EQ(nextLaunch.evaluate(std::nullopt, "2.1"), Decision::soft("2.1"));
    EXPECT_TRUE(evaluator.softUpgradeHasBeenMarkedShown()) << "forgetting leaves evaluators alone";
}
