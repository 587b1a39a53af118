// An auto edit started from the sheet, as the application wires it, against the
// application's stand-in and its sample video "Beach day", when the application ends
// while the request is on its way: the next launch, over the waiting-edits file the
// ended one left (read while the request was in flight, as a kill leaves it), asks again
// with the same id. Whether the service got the first request or not, it holds the edit
// once afterwards, and nothing is shown as a failure.

#include "Pellora/autoedit/ProjectClipCatalog.h"
#include "Pellora/tests/hub/AppServicesFixture.h"
#include "Pellora/testing/SampleVideo.h"
#include "YDAutoEdits/models/AutoEditViewModel.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/testing/RunTask.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace Pellora;
using namespace Pellora::testing;

namespace {

// The sheet's way out: what it started, or the failure it said.
class StartRouter final : public YDAutoEdits::AutoEditRouting {
public:
    void chooseGroup(std::optional<QString>, std::function<void(std::optional<QString>)>) override {}
    runtime::Task<std::vector<QString>> pickClips(std::optional<QString>, QSet<QString>) override
    {
        co_return std::vector<QString>{};
    }
    void showAdvanced(std::shared_ptr<YDAutoEdits::AutoEditViewModel>) override {}
    void close() override {}
    void started(std::vector<QString> ids) override { started_ = std::move(ids); }
    void queued() override { queued_ = true; }
    void finishRecut(std::vector<QString>, bool) override {}
    void say(QString text) override { said_.push_back(std::move(text)); }

    std::vector<QString> started_;
    bool queued_ = false;
    std::vector<QString> said_;
};

class StandInAutoEditRestart : public AppServicesFixture {
protected:
    StandInAutoEditRestart() : AppServicesFixture({.seed = SampleVideo::addTo}) {}

    // `beforeSignIn` runs once the services are made, before the account's queue resumes.
    void launch(const std::function<void()>& beforeSignIn = {})
    {
        make()->start();
        if (beforeSignIn)
            beforeSignIn();
        signIn(service.options.accountId);
        ASSERT_TRUE(syncUntil([&] { return !services->library->state().projects.empty(); }));
    }

    QString queueFile() const { return QDir(services->directories.support).filePath(QStringLiteral("waiting-edits.json")); }

    // Starts the sheet on the sample video's takes; what the queue's file held while the
    // request was on its way, and the sheet's router.
    std::pair<QByteArray, std::shared_ptr<StartRouter>> startSheet()
    {
        auto router = std::make_shared<StartRouter>();
        auto sheet = YDAutoEdits::AutoEditViewModel::create(
            YDAutoEdits::AutoEditOrigin::footage(std::vector<QString>(SampleVideo::clipIds.begin(), SampleVideo::clipIds.end()),
                                                 SampleVideo::videoId),
            {.catalog = std::make_shared<ProjectClipCatalog>(services->clips, services->library),
             .edits = services->edits,
             .waiting = services->waitingEdits,
             .uploads = services->uploads,
             .defaults = std::make_shared<defaults::InMemoryStore>(),
             .describe = [](std::exception_ptr) { return QStringLiteral("failed"); },
             .router = router});
        sheet->load();
        sheet->start();
        QFile file(queueFile());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray inFlight = file.readAll();
        EXPECT_TRUE(runtime::test::runUntil([&] { return !router->started_.empty() || !router->said_.empty(); }));
        EXPECT_FALSE(router->queued_);
        return {inFlight, router};
    }

    int heldOnTheService(const QString& id) const
    {
        const auto edits = service.library.edits();
        return static_cast<int>(std::count_if(edits.begin(), edits.end(), [&](const auto& edit) { return edit.id == id; }));
    }
};

} // namespace

TEST_F(StandInAutoEditRestart, AStartCutShortByTheEndIsAskedAgainOnceWithTheSameId)
{
    struct Case {
        const char* what;
        bool serviceGetsIt;
    };
    for (const Case c : {Case{"the service made it, its answer never came", true},
                         Case{"the service never got it", false}}) {
        SCOPED_TRACE(c.what);
        launch();
        if (!c.serviceGetsIt)
            service.service.failNext("createEdits", {.status = 503, .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("unavailable")});
        const auto [inFlight, router] = startSheet();
        ASSERT_FALSE(inFlight.isEmpty());
        const std::vector<std::vector<QString>> created = [&] {
            std::vector<std::vector<QString>> ids;
            for (const auto& request : service.service.requests("createEdits"))
                ids.push_back({QString::fromStdString(json::parse(request.body)["edits"][0]["id"].get<std::string>())});
            return ids;
        }();
        ASSERT_FALSE(created.empty());
        const QString editId = created.back().front();
        EXPECT_EQ(heldOnTheService(editId), c.serviceGetsIt ? 1 : 0);
        const std::size_t requestsBefore = service.service.requests("createEdits").size();

        // The process ends; the next launch finds the file as it was in flight.
        const QString file = queueFile();
        quit();
        QFile::remove(file);
        QFile left(file);
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write(inFlight);
        left.close();
        std::vector<QString> messages;
        std::vector<std::vector<QString>> made;
        runtime::AnyCancellable messageToken, madeToken;
        launch([&] {
            messageToken = services->waitingEdits->messages().sink([&](const QString& text) { messages.push_back(text); });
            madeToken = services->waitingEdits->made().sink([&](const std::vector<QString>& ids) { made.push_back(ids); });
        });
        ASSERT_TRUE(syncUntil([&] { return !made.empty() || !messages.empty(); }));
        EXPECT_EQ(made, (std::vector<std::vector<QString>>{{editId}}));
        EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
        EXPECT_TRUE(services->waitingEdits->waiting().empty());
        EXPECT_EQ(service.service.requests("createEdits").size(), requestsBefore + 1);
        EXPECT_EQ(heldOnTheService(editId), 1);
        messageToken.cancel();
        madeToken.cancel();
        quit();
    }
}
