// One recording run's takes: names, uploads started at once or retried by Done, deleted
// takes' uploads removed, the hand-off, and takes that never uploaded moved to the
// library with a notice counting them.
#include "DAVuvuvoziz/testing/FakePhotoLibrary.h"
#include "YDAutoEdits/host/RecordViewModel.h"

#include "DAVuvuvoziz/testing/FakeUploadCenter.h"

#include "platform/runtime/testing/EventLoop.h"

#include <QLocale>
#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

using namespace YDAutoEdits;
using YDVideoCapture::RecordedTake;

namespace {

// Queues every file but those the test refuses (a refused file stays refused) and hands
// out "upload-1", "upload-2", ... for them.
std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> recordingUploads()
{
    auto uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    // The id is built from the fake's own call number, so a test can name an upload before it
    // starts. Refused files use up no number here: a take queued after two refusals is still
    // expected as "upload-1".
    uploads->makeId = [](const DAVuvuvoziz::test::FakeUploadCenter::Call& call) { return QStringLiteral("upload-%1").arg(call.number); };
    return uploads;
}

// Puts closing, hand-over and notices into one list, so a test can compare their order as well as
// their number. The arguments of a hand-over go to the other fields, which keep the last one only.
class RecordRouter final : public RecordRouting {
public:
    void closeRecording() override { calls.push_back("close"); }
    void handOver(std::vector<QString> ids, std::optional<QString> groupId, std::optional<QString> title,
                  bool offersAutoEdit) override
    {
        calls.push_back("handOver");
        handed = ids;
        handedGroup = groupId;
        handedTitle = title;
        handedOffer = offersAutoEdit;
    }
    void showNotice(QString text) override { calls.push_back("notice " + text); }
    std::vector<QString> calls;
    std::vector<QString> handed;
    std::optional<QString> handedGroup;
    std::optional<QString> handedTitle;
    bool handedOffer = false;
};

RecordedTake take(int number)
{
    // No file is made at this path. The number matters because refusals are looked up by it:
    // uploads by the file name, such as take-2.mov, and the library by the whole URL.
    return {.id = QUuid::createUuid(), .url = QUrl::fromLocalFile(QStringLiteral("/rec/take-%1.mov").arg(number)),
            .duration = 3, .size = QSizeF(1080, 1920)};
}

// The model's closures point back at this object for the title and the removed files, so a
// Recording has to stay where it was built. A copy would share a model that still reads and writes
// the first one.
struct Recording {
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = recordingUploads();
    std::shared_ptr<DAVuvuvoziz::test::FakePhotoLibrary> library = [] {
        auto made = std::make_shared<DAVuvuvoziz::test::FakePhotoLibrary>();
        made->savedIdentifier = QStringLiteral("video-1");
        return made;
    }();
    std::shared_ptr<RecordRouter> router = std::make_shared<RecordRouter>();
    std::optional<QString> title;
    std::vector<QUrl> removed;
    std::shared_ptr<RecordViewModel> model;

    explicit Recording(std::optional<QString> videoTitle = QStringLiteral("Spring launch")) : title(std::move(videoTitle))
    {
        RecordViewModel::Dependencies deps;
        deps.uploads = uploads;
        // The title is read from the field when the model asks for it, and std::nullopt stands for
        // a video without a title.
        deps.groupTitle = [this] { return title; };
        deps.offersAutoEdit = [] { return true; };
        deps.photos = library;
        // A fixed moment, set in local time and passed on as UTC. Turned back into local time it
        // reads 15:07 in whatever zone the test runs, so the expected take name needs no zone of
        // its own.
        deps.now = [] { return QDateTime(QDate(2026, 3, 4), QTime(15, 7), Qt::LocalTime).toUTC(); };
        deps.removeFile = [this](const QUrl& file) { removed.push_back(file); };
        model = std::make_shared<RecordViewModel>(QStringLiteral("video-1"), deps, router);
    }
};

} // namespace

TEST(RecordViewModel, TakesAreNumberedFromOneAcrossDeletions)
{
    Recording titled;
    EXPECT_EQ(titled.model->subtitle(), std::optional<QString>("For: Spring launch"));
    const auto first = take(1);
    titled.model->takeRecorded(first);
    // Deleting takes back the upload but not the number. The next take is therefore "Take 2" even
    // though it is the only one left, and the first take has no upload id any more.
    titled.model->takeDeleted(first.id);
    titled.model->takeRecorded(take(2));
    EXPECT_EQ(titled.uploads->queued,
              (std::vector<std::pair<QString, std::optional<QString>>>{{"Spring launch · Take 1", "video-1"},
                                                                       {"Spring launch · Take 2", "video-1"}}));
    EXPECT_EQ(titled.uploads->cancelled, std::vector<QString>{"upload-1"});
    EXPECT_FALSE(titled.model->uploadId(first.id));

    Recording untitled(std::nullopt);
    EXPECT_FALSE(untitled.model->subtitle());
    untitled.model->takeRecorded(take(1));
    const QString when = QLocale().toString(QDateTime(QDate(2026, 3, 4), QTime(15, 7), Qt::LocalTime),
                                            QStringLiteral("MMM d, h:mm AP"));
    EXPECT_EQ(untitled.uploads->queued[0].first, "Take 1 · " + when);
    // Checks the expected text itself, since a default locale with other month names would change
    // it. The AM or PM mark is left out of the check.
    EXPECT_TRUE(when.startsWith("Mar 4, 3:07")) << when.toStdString();
}

TEST(RecordViewModel, AnUnstartedUploadIsRememberedByNameAndDeletingItOnlyForgetsIt)
{
    Recording run;
    const auto refused = take(1);
    // The refusal has to be in place before takeRecorded, because the upload is tried there at
    // once.
    run.uploads->refused.insert(refused.url.fileName());
    run.model->takeRecorded(refused);
    EXPECT_EQ(run.router->calls, std::vector<QString>{"notice Couldn't start that take's upload. Done tries again."});
    run.model->takeDeleted(refused.id);
    // The refused upload never got an id, so there is nothing to cancel and deleting has only the
    // remembered name to drop.
    EXPECT_TRUE(run.uploads->cancelled.empty());

    // Done retries a remembered take under its first name.
    const auto later = take(2);
    run.uploads->refused.insert(later.url.fileName());
    run.model->takeRecorded(later);
    // With the refusals gone, the second try inside finish succeeds. The name was fixed at the
    // first try, so the retry doesn't count on to a "Take 3".
    run.uploads->refused.clear();
    run.model->finish({later});
    EXPECT_EQ(run.uploads->queued, (std::vector<std::pair<QString, std::optional<QString>>>{{"Spring launch · Take 2", "video-1"}}));
    EXPECT_EQ(run.router->handed, std::vector<QString>{"upload-1"});
    // The exact list also shows that the file of the deleted take was never passed to removeFile.
    EXPECT_EQ(run.removed, std::vector<QUrl>{later.url});
}

TEST(RecordViewModel, DoneHandsOverTheSentTakesAndMovesTheRestToTheLibrary)
{
    struct Case {
        const char* name;
        int sent;          // takes whose upload started
        int unsent;        // takes whose upload never starts
        // How many of the unsent takes the library turns down as well, counted from the first
        // unsent one; it can't exceed unsent.
        int libraryRefuses;
        std::vector<QString> calls;
    };
    const Case cases[] = {
        {"no takes at all", 0, 0, 0, {"close"}},
        {"one take in the library", 0, 1, 0, {"notice A take couldn't upload, so it's in Photos. Add it from there.", "close"}},
        {"two in the library", 0, 2, 0, {"notice 2 takes couldn't upload, so they're in Photos. Add them from there.", "close"}},
        {"one lost", 0, 2, 1, {"notice A take couldn't upload or be saved to Photos. Record it again.", "close"}},
        {"two lost", 0, 2, 2, {"notice 2 takes couldn't upload or be saved to Photos. Record them again.", "close"}},
        {"sent ones first, the library's notice later", 2, 1, 0,
         {"handOver", "notice A take couldn't upload, so it's in Photos. Add it from there."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording run;
        std::vector<RecordedTake> takes;
        for (int i = 0; i < c.sent + c.unsent; ++i) {
            takes.push_back(take(i + 1));
            // With sent 2 and unsent 1, takes 0 and 1 are recorded and take 2 is refused by name.
            // Unsent takes skip takeRecorded, so the model first meets them in finish and no
            // "Couldn't start" notice comes before the expected calls.
            if (i >= c.sent) {
                run.uploads->refused.insert(takes.back().url.fileName());
                if (i - c.sent < c.libraryRefuses)
                    run.library->refused.insert(takes.back().url);
            } else {
                run.model->takeRecorded(takes.back());
            }
        }
        run.model->finish(takes);
        // The outcome of the library moves is known only after the loop has turned. The last case
        // depends on this: its notice follows the hand-over.
        runtime::test::drainEvents();
        EXPECT_EQ(run.router->calls, c.calls);
        // Counts the tries, the refused ones included: with two unsent takes and one refusal there
        // are still two entries.
        EXPECT_EQ(run.library->saved.size(), static_cast<std::size_t>(c.unsent));
        for (const auto& saved : run.library->saved)
            EXPECT_TRUE(saved.second) << "moved, not copied";
        // Without a sent take the router is told to close instead, and the hand-over fields keep
        // their initial values.
        if (c.sent) {
            EXPECT_EQ(run.router->handed.size(), static_cast<std::size_t>(c.sent));
            EXPECT_EQ(run.router->handedGroup, std::optional<QString>("video-1"));
            EXPECT_EQ(run.router->handedTitle, std::optional<QString>("Spring launch"));
            EXPECT_TRUE(run.router->handedOffer);
        }
    }
}

TEST(RecordViewModel, CancelRemovesEveryQueuedUploadAndKeepsTheFiles)
{
    Recording run;
    run.model->takeRecorded(take(1));
    run.model->takeRecorded(take(2));
    run.model->cancel();
    auto cancelled = run.uploads->cancelledTogether;
    // The order in which the uploads are cancelled isn't part of the promise, so the ids are
    // sorted before they are compared.
    std::sort(cancelled.begin(), cancelled.end());
    EXPECT_EQ(cancelled, (std::vector<QString>{"upload-1", "upload-2"}));
    EXPECT_EQ(run.router->calls, std::vector<QString>{"close"});
    EXPECT_TRUE(run.removed.empty());
}
