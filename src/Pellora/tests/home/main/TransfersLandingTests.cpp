/*
 * Feeds a TransfersLanding successive lists of uploads and saves and checks, call by call, which
 * of the two has just landed. The object remembers between calls the jobs it saw moving, so the
 * steps of a case must run in order on one instance. A burst opens when a job is seen moving and
 * ends once none is unfinished; it lands if the jobs still listed ended well. Uploads and saves
 * are followed apart, so one can land while the other runs.
 */
#include "Pellora/home/main/TransfersLanding.h"
#include "YDExports/ExportJob.h"

#include <gtest/gtest.h>

namespace {

using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;
using Pellora::TransfersLanding;
using YDExports::ExportJob;
using Export = ExportJob::Phase;

UploadJob upload(const char* id, UploadPhase phase)
{
    UploadJob job;
    job.id = QString::fromUtf8(id);
    job.phase = std::move(phase);
    return job;
}

ExportJob save(const char* id, Export phase)
{
    ExportJob job;
    job.id = QString::fromUtf8(id);
    job.phase = phase;
    return job;
}

// One burst: the calls in order, each with the two answers expected.
struct Step {
    std::vector<UploadJob> uploads;
    std::vector<ExportJob> saves;
    bool uploadsLanded;
    bool savesLanded;
};

struct Case {
    const char* what;
    std::vector<Step> steps;
};

// The two-upload case shows the rhythm: the first call sees movement and answers false, the second
// finds both done and answers true, and the third gets the same list and answers false, because
// the burst was already closed.
TEST(TransfersLandingTest, EachBurstLandsOnceAndOnlyWhenItEndedWell)
{
    const auto moving = UploadPhase::uploading(10);
    const auto done = UploadPhase::done();
    const auto failed = UploadPhase::failed(QStringLiteral("No space"));
    // Leaving the list differs from failing: when "a" vanishes and "b" is done, the burst lands,
    // but if both vanish nothing is left to land. An interrupted save is neither moving nor ended,
    // so its burst stays open until the save is done at the fifth call.
    const std::vector<Case> cases{
        {"no jobs", {{{}, {}, false, false}, {{}, {}, false, false}}},
        {"done before it was ever seen moving", {{{upload("a", done)}, {save("s", Export::done)}, false, false}}},
        {"two uploads land once",
         {{{upload("a", moving), upload("b", UploadPhase::queued())}, {}, false, false},
          {{upload("a", done), upload("b", done)}, {}, true, false},
          {{upload("a", done), upload("b", done)}, {}, false, false}}},
        {"finishing still moves",
         {{{upload("a", UploadPhase::finishing())}, {}, false, false}, {{upload("a", done)}, {}, true, false}}},
        {"one failure spoils the burst and still ends it",
         {{{upload("a", moving), upload("b", moving)}, {}, false, false},
          {{upload("a", done), upload("b", failed)}, {}, false, false},
          {{upload("a", done), upload("b", failed)}, {}, false, false}}},
        {"a stopped upload does not count",
         {{{upload("a", moving), upload("b", moving)}, {}, false, false}, {{upload("b", done)}, {}, true, false}}},
        {"all stopped", {{{upload("a", moving), upload("b", moving)}, {}, false, false}, {{}, {}, false, false}}},
        {"a job that joins the burst is waited for",
         {{{upload("a", moving)}, {}, false, false},
          {{upload("a", done), upload("b", moving)}, {}, false, false},
          {{upload("a", done), upload("b", done)}, {}, true, false}}},
        {"an interrupted save keeps the saves waiting",
         {{{}, {save("s", Export::rendering)}, false, false},
          {{}, {save("s", Export::interrupted)}, false, false},
          {{}, {save("s", Export::interrupted)}, false, false},
          {{}, {save("s", Export::saving)}, false, false},
          {{}, {save("s", Export::done)}, false, true}}},
        {"uploads land while a save renders",
         {{{upload("a", moving)}, {save("s", Export::downloading)}, false, false},
          {{upload("a", done)}, {save("s", Export::rendering)}, true, false},
          {{upload("a", done)}, {save("s", Export::failed)}, false, false}}},
    };
    for (const Case& c : cases) {
        // A new object for each case, so jobs remembered from one case can't open a burst in the
        // next.
        TransfersLanding landing;
        // Counted by index so that a failure can name the call, starting from 1.
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            const auto landed = landing.update(step.uploads, step.saves);
            EXPECT_EQ(landed, (TransfersLanding::Landed{step.uploadsLanded, step.savesLanded}))
                << c.what << ", call " << i + 1;
        }
    }
}

TEST(TransfersLandingTest, AnUnendedBurstKeepsItsJobs)
{
    TransfersLanding landing;
    landing.update({upload("a", UploadPhase::uploading(0))}, {save("s", Export::interrupted)});
    // "a" is done, but "b" has joined and is still queued, so the upload burst stays open and
    // keeps both ids. The save is gone from its list, so nothing holds that burst open and its set
    // is emptied.
    landing.update({upload("a", UploadPhase::done()), upload("b", UploadPhase::queued())}, {});
    EXPECT_EQ(landing.uploads, (QSet<QString>{"a", "b"}));
    EXPECT_TRUE(landing.saves.isEmpty()) << "the interrupted save left the list and the saves came to rest";
}

} // namespace
