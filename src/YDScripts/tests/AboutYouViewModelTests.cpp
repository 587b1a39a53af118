// The about-you model: what it opens with, picking and clearing, saving (one request at
// a time, its notice on a failure) and the two kinds of skip.

#include "YDScripts/setup/AboutYouViewModel.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/Recorder.h"

#include <gtest/gtest.h>

#include <deque>

namespace YDScripts {
namespace {

using RUZadedaDUR::APIFailure;
using State = AboutYouViewModel::State;
using Purpose = AboutYouViewModel::Purpose;

// Saves that wait until the test answers them, oldest first.
class HeldSaving final : public ScriptProfileSaving {
public:
    // The profile is recorded before the coroutine suspends, so `sent` counts requests that have
    // started, answered or not. The continuation is parked in `waiting`, and the caller goes on
    // only through answer() or fail().
    runtime::Task<CreatorProfile> save(CreatorProfile profile) override
    {
        sent.push_back(profile);
        co_return co_await runtime::withContinuation<CreatorProfile>(
            [this](runtime::Continuation<CreatorProfile> done) { waiting.push_back(done); });
    }
    // Resumes the oldest waiting save with `profile`, then drains the event loop so that the
    // model's follow-up has run before the next expectation. A save must already be waiting, since
    // front() of an empty deque is undefined; that is why the tests drain events between save()
    // and the answer.
    void answer(CreatorProfile profile)
    {
        auto next = waiting.front();
        // Taken off the queue before it is resumed, so a save begun by the resumed code is queued
        // behind the others and is not popped in its place.
        waiting.pop_front();
        next.resume(std::move(profile));
        runtime::test::drainEvents();
    }
    // Like answer(), with the same need for a waiting save, but the suspended co_await throws
    // `failure`.
    void fail(APIFailure failure)
    {
        auto next = waiting.front();
        waiting.pop_front();
        next.resumeThrowing(std::move(failure));
        runtime::test::drainEvents();
    }

    std::vector<CreatorProfile> sent;
    std::deque<runtime::Continuation<CreatorProfile>> waiting;
};

CreatorProfile profile(std::optional<ScriptAgeBand> band, std::optional<ScriptGender> gender)
{
    return CreatorProfile{{}, band, gender};
}

// The callbacks capture `this`, so a sheet has to stay where it was built for as long as the model
// may call back; a copy or a move would leave them writing to the first object.
struct AboutYou {
    std::shared_ptr<HeldSaving> saving = std::make_shared<HeldSaving>();
    std::vector<CreatorProfile> saved;
    int closes = 0;
    // Declared after `saving` because its initialiser copies that pointer, and members are built
    // in declaration order.
    std::shared_ptr<AboutYouViewModel> model;

    explicit AboutYou(std::optional<CreatorProfile> opened, Purpose purpose = Purpose::firstWrite)
        : model(std::make_shared<AboutYouViewModel>(AboutYouViewModel::Dependencies{
              .profile = std::move(opened),
              .purpose = purpose,
              .saving = saving,
              .describeFailure = [](const APIFailure& failure) { return QStringLiteral("failed %1").arg(failure.status()); },
              .onSaved = [this](CreatorProfile profile) { saved.push_back(profile); },
              .onClose = [this] { ++closes; }}))
    {
    }
};

TEST(AboutYou, OpensWithTheOfferedChoicesOnly)
{
    using B = ScriptAgeBand;
    using G = ScriptGender;
    // Each choice is filtered on its own. In the second case the band _2534 is not offered and
    // opens empty, while the gender man beside it stays picked.
    const struct {
        const char* name;
        std::optional<CreatorProfile> opened;
        std::optional<B> band;
        std::optional<G> gender;
    } cases[] = {
        {"no profile", std::nullopt, std::nullopt, std::nullopt},
        {"a band of the second scheme", profile(B::_2534, G::man), std::nullopt, G::man},
        {"non-binary", profile(B::_2225, G::nonBinary), B::_2225, std::nullopt},
        {"prefer not to say", profile(std::nullopt, G::preferNot), std::nullopt, std::nullopt},
        {"both offered", profile(B::_45Plus, G::woman), B::_45Plus, G::woman},
    };
    for (const auto& c : cases) {
        AboutYou sheet(c.opened);
        const State state = sheet.model->state();
        EXPECT_EQ(state.ageBand, c.band) << c.name;
        EXPECT_EQ(state.gender, c.gender) << c.name;
        EXPECT_FALSE(state.isSaving) << c.name;
        EXPECT_FALSE(state.notice) << c.name;
    }
}

TEST(AboutYou, PickingTwiceClears)
{
    AboutYou sheet(std::nullopt);
    sheet.model->pickAgeBand(ScriptAgeBand::_2225);
    sheet.model->pickAgeBand(ScriptAgeBand::_2225);
    EXPECT_FALSE(sheet.model->state().ageBand);
    sheet.model->pickAgeBand(ScriptAgeBand::_2225);
    // A different band replaces the picked one; only a repeat of the same band clears it.
    sheet.model->pickAgeBand(ScriptAgeBand::_45Plus);
    EXPECT_EQ(sheet.model->state().ageBand, ScriptAgeBand::_45Plus);
    sheet.model->pickGender(ScriptGender::man);
    sheet.model->pickGender(ScriptGender::man);
    EXPECT_FALSE(sheet.model->state().gender);
}

TEST(AboutYou, OneSaveAtATimeAndItsFailureAsANotice)
{
    AboutYou sheet(std::nullopt);
    runtime::test::Recorder<State> states;
    auto subscription = states.attach(sheet.model->statePublisher());
    sheet.model->pickGender(ScriptGender::woman);
    sheet.model->save(sheet.model->state().ageBand, sheet.model->state().gender);
    // This save and the skip after it come while the first save is outstanding. They are dropped,
    // not queued: `sent` holds one profile, with the first call's values.
    sheet.model->save(ScriptAgeBand::under18, std::nullopt);
    sheet.model->skip();
    runtime::test::drainEvents();
    ASSERT_EQ(sheet.saving->sent.size(), 1u) << "one request in flight";
    EXPECT_EQ(sheet.saving->sent[0], profile(std::nullopt, ScriptGender::woman));
    EXPECT_TRUE(sheet.model->state().isSaving);
    // This pick changes the state but not the request already sent, so it takes effect with the
    // next save.
    sheet.model->pickAgeBand(ScriptAgeBand::_3045);
    EXPECT_EQ(sheet.model->state().ageBand, ScriptAgeBand::_3045) << "picking goes on while saving";

    sheet.saving->fail(APIFailure::server(500));
    EXPECT_FALSE(sheet.model->state().isSaving);
    EXPECT_EQ(sheet.model->state().notice, ScriptsNotice::other(QStringLiteral("failed 500")));
    EXPECT_TRUE(sheet.saved.empty());
    EXPECT_EQ(sheet.model->state().gender, ScriptGender::woman) << "the choices stay";
    const auto& seen = states.values;
    // Guards the size() - 2 index below. A failure is published in two steps, so the second to
    // last state has stopped saving without a notice, and the last one carries it.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_FALSE(seen[seen.size() - 2].isSaving) << "not saving first, then the notice";
    EXPECT_FALSE(seen[seen.size() - 2].notice);

    // The next save clears the notice first; its answer is what onSaved hears.
    sheet.model->save(sheet.model->state().ageBand, sheet.model->state().gender);
    runtime::test::drainEvents();
    EXPECT_FALSE(sheet.model->state().notice);
    // The answer lacks the gender the model still holds, which lets the checks below tell the two
    // apart: onSaved gets the answer, and the state keeps its own picks.
    sheet.saving->answer(profile(ScriptAgeBand::_3045, std::nullopt));
    ASSERT_EQ(sheet.saved.size(), 1u);
    EXPECT_EQ(sheet.saved[0], profile(ScriptAgeBand::_3045, std::nullopt)) << "the service's profile";
    EXPECT_EQ(sheet.model->state().gender, ScriptGender::woman) << "the choices are not replaced";
}

TEST(AboutYou, SkipSavesTheEmptyProfileOnTheWayToWritingAndClosesFromTheSettings)
{
    AboutYou writing(profile(ScriptAgeBand::_2225, ScriptGender::man));
    // The sheet opened with a band and a gender, yet skipping sends neither of them.
    writing.model->skip();
    runtime::test::drainEvents();
    ASSERT_EQ(writing.saving->sent.size(), 1u);
    EXPECT_EQ(SchemaCoding::encode(writing.saving->sent[0]), json::Json::object()) << "whatever is picked";
    writing.saving->answer(CreatorProfile{});
    // An answered skip reports through onSaved just as a save does, and it does not close the
    // sheet by itself.
    EXPECT_EQ(writing.saved.size(), 1u);
    EXPECT_EQ(writing.closes, 0);

    AboutYou settings(std::nullopt, Purpose::settings);
    settings.model->skip();
    EXPECT_EQ(settings.closes, 1);
    EXPECT_TRUE(settings.saving->sent.empty());
    // Unlike skip() with this purpose, a save with nothing picked does send a request. It is left
    // unanswered here so that the next skip meets a save in flight.
    settings.model->save(std::nullopt, std::nullopt);
    runtime::test::drainEvents();
    settings.model->skip();
    EXPECT_EQ(settings.closes, 1) << "not while saving";
    EXPECT_EQ(settings.saving->sent.size(), 1u);
    EXPECT_EQ(SchemaCoding::encode(settings.saving->sent[0]), json::Json::object()) << "nothing picked: the empty profile";
    settings.saving->answer(CreatorProfile{});
}

TEST(AboutYou, ASheetClosedWhileSavingStillHearsTheSave)
{
    auto saving = std::make_shared<HeldSaving>();
    std::vector<CreatorProfile> saved;
    auto model = std::make_shared<AboutYouViewModel>(AboutYouViewModel::Dependencies{
        .saving = saving, .onSaved = [&](CreatorProfile profile) { saved.push_back(profile); }});
    model->save(ScriptAgeBand::under18, std::nullopt);
    runtime::test::drainEvents();
    // Gives up the test's own reference while the save is suspended. `saving` is held separately,
    // so the request can still be answered, and onSaved must hear it although nobody here holds
    // the model.
    model.reset();
    saving->answer(profile(ScriptAgeBand::under18, std::nullopt));
    EXPECT_EQ(saved.size(), 1u);
}

} // namespace
} // namespace YDScripts
