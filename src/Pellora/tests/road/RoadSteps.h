#pragma once
// Steps more than one road test walks, written once over a RoadWalk: the onboarding's
// eight questions answered by clicks and slider drags, the referral step reached, the
// answers the stand-in then holds, a sign-in that opens the sample video's page, a new
// cut of it opened in the editor, and a wait for a view that slides in to stay put.
//
//   Pellora::testing::road::answerTheOnboarding(walk, "code");
//   Pellora::testing::road::toTheReferralStep(walk);

#include "Pellora/tests/road/RoadWalk.h"
#include "Pellora/testing/SampleVideo.h"
#include "platform/json/Json.h"

#include <set>
#include <string>

namespace Pellora::testing::road {

// Continue, then the next question's page on stage alone.
inline void nextQuestion(RoadWalk& walk, int index)
{
    walk.tap("onboarding.continue");
    walk.waitFor("onboarding.question." + std::to_string(index + 1));
    walk.waitFor("onboarding.question." + std::to_string(index), "disappears");
}

// Signs in and answers the eight questions: cards by clicks, the incomes by drags.
// Screenshots are named after `prefix`.
inline void answerTheOnboarding(RoadWalk& walk, const std::string& prefix)
{
    walk.waitFor("macWelcome.signIn");
    walk.tap("macWelcome.signIn");
    walk.waitFor("onboarding.question.0");
    walk.shoot(prefix + "-01-first-question");
    walk.tap("onboarding.choice.1_to_2_years");
    nextQuestion(walk, 0);
    walk.tap("onboarding.choice.sideshift");
    walk.tap("onboarding.choice.tiktok_shop");
    walk.shoot(prefix + "-02-two-platforms");
    nextQuestion(walk, 1);
    walk.tap("onboarding.choice.6_to_10");
    nextQuestion(walk, 2);
    // From its start ("$500 to $1K") to the right end.
    walk.drag("onboarding.question.slider.track", 0.3, 1.0);
    walk.shoot(prefix + "-03-current-income");
    nextQuestion(walk, 3);
    // From its start ("$5K to $10K") to the left end.
    walk.drag("onboarding.question.slider.track", 0.45, 0.0);
    nextQuestion(walk, 4);
    walk.tap("onboarding.choice.25_30");
    nextQuestion(walk, 5);
    walk.tap("onboarding.choice.woman");
    nextQuestion(walk, 6);
    walk.tap("onboarding.choice.creator_community");
}

inline void toTheReferralStep(RoadWalk& walk)
{
    walk.tap("onboarding.continue");
    walk.waitFor("onboarding.referral");
    walk.waitFor("onboarding.question.7", "disappears");
}

// What answerTheOnboarding's clicks and drags answer, as the service takes them.
inline json::Json theOnboardingAnswers()
{
    return json::parse(R"({"ageBand":"25_30","gender":"woman","ugcExperience":"1_to_2_years",)"
                       R"("platforms":["sideshift","tiktok_shop"],"weeklyVideos":"6_to_10",)"
                       R"("currentMonthlyIncome":"over_100k","targetMonthlyIncome":"1k_to_3k",)"
                       R"("discoverySource":"creator_community"})");
}

// Throws unless the stand-in took exactly one save, of those answers.
inline void expectTheOnboardingAnswers(const RoadWalk& walk)
{
    const auto saves = walk.requests("saveOnboarding");
    if (saves.size() != 1)
        throw RoadFailed("the onboarding's answers were saved " + std::to_string(saves.size()) + " times");
    if (json::parse(saves[0].body) != theOnboardingAnswers())
        throw RoadFailed("the onboarding saved " + saves[0].body);
}

// Signs an onboarded account in and opens the sample video's page from the home screen
// (the stand-in seeded with `SampleVideo::addTo`).
inline void openTheSampleVideo(RoadWalk& walk)
{
    const std::string sample = SampleVideo::videoId.toStdString();
    walk.waitFor("macWelcome.signIn");
    walk.tap("macWelcome.signIn");
    walk.waitFor("macShell.root");
    walk.waitFor("macWelcome.signIn", "disappears");
    walk.waitFor("home.video." + sample);
    walk.tap("home.video." + sample);
    walk.waitFor("edits.footage");
}

// Signs in as openTheSampleVideo does, cuts a new version of the sample video with the
// auto edit (Not Now to the ask about being told) and opens it in an editor window, its
// first clip whole in the timeline; the new edit's id, as the stand-in writes it.
inline std::string openANewCutInTheEditor(RoadWalk& walk)
{
    std::set<std::string> seeded;
    for (const auto& edit : walk.standIn.library.edits())
        seeded.insert(edit.id.toStdString());
    openTheSampleVideo(walk);
    walk.tapOnceOnScreen("edits.newVersion");
    walk.waitFor("autoEdit.sheet");
    walk.tapOnceOnScreen("autoEdit.submit");
    walk.waitFor("autoEdit.sheet", "disappears");
    // A first edit asks once whether to be told when it is ready; not now.
    walk.waitFor("notificationAsk");
    walk.tapOnceOnScreen("notificationAsk.notNow");
    walk.waitFor("notificationAsk", "disappears");
    std::string editId;
    walk.until("the stand-in to hold the new edit", [&] {
        for (const auto& edit : walk.standIn.library.edits())
            if (!seeded.contains(edit.id.toStdString()))
                editId = edit.id.toStdString();
        return !editId.empty();
    });
    walk.waitFor("edits.version." + editId);
    walk.tapOnceOnScreen("edits.openInEditor");
    walk.waitFor("editor.topBar.save");
    // Whole, and not under the footage's loading view, which a user waits out.
    walk.until("the first clip to show whole and uncovered in the timeline", [&] {
        const json::Json found = walk.drive({{"command", "find"}, {"identifier", "timeline.clip.0"}});
        return found.value("ok", false) && found["view"].value("whole", false) && !found["view"].value("covered", true);
    });
    return editId;
}

// Waits until `identifier` stays put (a sheet slides in), for a picture or drag at rest.
inline void settled(RoadWalk& walk, const std::string& identifier)
{
    // Three looks in a row at one place: two can fall between the frames of a slide.
    json::Json last;
    int still = 0;
    walk.until("\"" + identifier + "\" to settle", [&] {
        const json::Json now = walk.must({{"command", "find"}, {"identifier", identifier}})["view"];
        still = now["frame"] == last["frame"] ? still + 1 : 0;
        last = now;
        return still >= 2;
    });
}

} // namespace Pellora::testing::road
