// The overlay library as the application wires it, against the application's stand-in:
// a picture uploaded through the composition root's overlays client becomes a ready row
// without a description, described "A picture named …" once 15 s have passed on the
// stand-in's clock; the search reads names and descriptions by words or meaning; the
// links lead to the bytes the upload sent.

#include "Pellora/tests/hub/AppServicesFixture.h"
#include "PelloraCore/footage/LiveOverlaysAPI.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "platform/runtime/testing/RunTask.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <atomic>

using namespace Pellora;
using namespace Pellora::testing;

// Named: these test files share unity batches.
namespace stand_in_overlays {

namespace {

using Mode = PelloraCore::OverlaysAPIProtocol::SearchMode;

std::shared_ptr<std::atomic<int>> clockSeconds = std::make_shared<std::atomic<int>>(0);

AppStandIn::Options onAClock(std::shared_ptr<std::atomic<int>> seconds = clockSeconds)
{
    seconds->store(0);
    return {.clock = [seconds] {
                return QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC)
                    .addSecs(seconds->load())
                    .toString(Qt::ISODateWithMs)
                    .toStdString();
            },
            .sampleOverlays = true};
}

class StandInOverlays : public AppServicesFixture {
protected:
    StandInOverlays() : AppServicesFixture(onAClock()) {}

    std::optional<Overlay> listed(const QString& id) const { return services->overlays->state().overlay(id); }

    QByteArray fetch(const QUrl& url)
    {
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
        EXPECT_TRUE(runtime::test::runUntil([&] { return reply->isFinished(); }));
        return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    }

    QTemporaryDir pictures;
};

} // namespace

TEST_F(StandInOverlays, AnUploadIsReadyUndescribedThenDescribedAfter15SecondsOnTheClock)
{
    make()->start();
    services->session->keep(signedIn(service.options.accountId));
    ASSERT_TRUE(runtime::test::runUntil([&] { return services->signedInAs.has_value(); }));

    const QString path = pictures.filePath(QStringLiteral("Beach sign.png"));
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(230, 150, 20));
    ASSERT_TRUE(picture.save(path));
    const auto prepared = PreparedOverlay::read(QUrl::fromLocalFile(path), QStringLiteral("Beach sign.png"));
    ASSERT_TRUE(prepared);
    const auto id = services->overlays->upload(*prepared);
    ASSERT_TRUE(id);

    ASSERT_TRUE(syncUntil([&] { return service.library.rowJSON("overlay", id->toStdString()).has_value(); }));
    const json::Json row = json::parse(*service.library.rowJSON("overlay", id->toStdString()));
    EXPECT_EQ(row["fields"]["uploadState"], "ready");
    EXPECT_EQ(row["fields"]["name"], "Beach sign");
    EXPECT_EQ(row["fields"]["width"], 320);
    EXPECT_TRUE(row["fields"]["hasPreview"].get<bool>());
    EXPECT_FALSE(row["fields"].contains("description"));

    // Kept and started again, the stand-in still holds the bytes and describes it in time.
    // It keeps a clock of its own: moving it must not let the app's own syncs, which
    // keep running meanwhile, see the first stand-in describe the picture early.
    QTemporaryDir kept;
    service.saveState(kept.path());
    const auto againSeconds = std::make_shared<std::atomic<int>>(0);
    AppStandInWithAutoEdit again(onAClock(againSeconds));
    ASSERT_TRUE(again.restoreState(kept.path()));
    EXPECT_EQ(again.overlays.file(id->toStdString()), service.overlays.file(id->toStdString()));
    EXPECT_EQ(again.overlays.preview(id->toStdString()), service.overlays.preview(id->toStdString()));
    againSeconds->store(AppStandIn::overlayDescribingSeconds);
    PelloraCore::LiveOverlaysAPI againAPI(AppSync::testing::loopbackAPI(again.origin()));
    const auto described = runtime::test::runTask([&] { return againAPI.search(QStringLiteral("named"), Mode::words); });
    EXPECT_TRUE(std::any_of(described.begin(), described.end(), [&](const Overlay& o) { return o.id == *id; }))
        << "described by the restarted stand-in";

    // Not yet at 14 s; at 15 s the next sync brings the description.
    clockSeconds->store(AppStandIn::overlayDescribingSeconds - 1);
    runtime::test::runTask([&] { return services->overlays->refresh(); });
    ASSERT_TRUE(listed(*id));
    EXPECT_EQ(listed(*id)->state, Overlay::StatePayload::ready);
    EXPECT_FALSE(listed(*id)->description);
    clockSeconds->store(AppStandIn::overlayDescribingSeconds);
    // A pass already under way answered before the clock moved: wait for one after it.
    ASSERT_TRUE(runtime::test::runUntil([&] {
        runtime::test::runTask([&] { return services->overlays->refresh(); });
        return listed(*id) && listed(*id)->description;
    }, std::chrono::seconds(60)));
    EXPECT_EQ(listed(*id)->description, QStringLiteral("A picture named Beach sign"));

    // The links lead back to the bytes sent.
    PelloraCore::LiveOverlaysAPI api(AppSync::testing::loopbackAPI(service.origin()));
    const auto links = runtime::test::runTask(
        [&] { return api.links({*id, QStringLiteral("00000000-0000-4000-8000-000000000000")}, PelloraCore::OverlaysAPIProtocol::Purpose::file); });
    ASSERT_EQ(links.size(), 1u) << "an unknown id gets no link";
    EXPECT_EQ(fetch(links.at(*id)), QByteArray::fromStdString(*service.overlays.file(id->toStdString())));
    const auto previews =
        runtime::test::runTask([&] { return api.links({*id}, PelloraCore::OverlaysAPIProtocol::Purpose::preview); });
    ASSERT_EQ(previews.size(), 1u);
    const QImage preview = QImage::fromData(fetch(previews.at(*id)));
    EXPECT_FALSE(preview.isNull()) << "the preview is a picture";
}

TEST_F(StandInOverlays, TheSearchReadsNamesAndDescriptionsByWordsOrByMeaning)
{
    PelloraCore::LiveOverlaysAPI api(AppSync::testing::loopbackAPI(service.origin()));
    const auto names = [&](const char* query, Mode mode) {
        QStringList found;
        for (const auto& overlay : runtime::test::runTask([&] { return api.search(QString::fromUtf8(query), mode); }))
            found << overlay.name;
        return found;
    };
    struct Case {
        const char* query;
        Mode mode;
        QStringList found;
    };
    for (const Case& c : {
             Case{"MUG", Mode::words, {"Beach mug"}},
             Case{"beach", Mode::words, {"Beach mug"}},
             Case{"picture", Mode::words, {"Sunscreen bottle", "Beach mug", "Logo tin"}}, // the descriptions, newest first
             Case{"bottles", Mode::words, {}},
             Case{"bottles", Mode::meaning, {"Sunscreen bottle"}},
             Case{"bo", Mode::meaning, {}}, // too short to start alike
             Case{"", Mode::meaning, {}},
         })
        EXPECT_EQ(names(c.query, c.mode), c.found) << c.query;

    // A renamed overlay is found by its new name; a deleted one no more.
    ASSERT_TRUE(service.library.changeRow("overlay", "7e1d9a4b-2c3f-4e5a-8b6d-0f9e8d7c6b5a",
                                          [](json::Json& fields) { fields["name"] = "Coffee cup"; }));
    EXPECT_EQ(names("coffee", Mode::words), QStringList{"Coffee cup"});
    service.library.putRow(R"({"domain":"overlay","id":"c4a2e6f8-1b3d-4c5e-9f7a-6b8d0e2f4a1c","version":9,"deleted":true})");
    EXPECT_EQ(names("tin", Mode::words), QStringList{});
}

TEST_F(StandInOverlays, ARenameReachesTheServiceAndADescriptionKeepsIt)
{
    make()->start();
    services->session->keep(signedIn(service.options.accountId));
    ASSERT_TRUE(runtime::test::runUntil([&] { return services->signedInAs.has_value(); }));
    const QString mug = QStringLiteral("7e1d9a4b-2c3f-4e5a-8b6d-0f9e8d7c6b5a");
    ASSERT_TRUE(syncUntil([&] { return listed(mug).has_value(); }));

    runtime::test::runTask([&] { return services->overlays->rename(mug, QStringLiteral("Coffee cup")); });
    const auto name = [&] {
        return json::parse(service.library.rowJSON("overlay", mug.toStdString()).value_or("{}"))["fields"].value("name", std::string());
    };
    EXPECT_TRUE(syncUntil([&] { return name() == "Coffee cup"; }, std::chrono::seconds(20)))
        << service.library.rowJSON("overlay", mug.toStdString()).value_or("none") << "\n"
        << (service.service.requests("sync").empty() ? std::string() : service.service.requests("sync").back().body);
    EXPECT_EQ(listed(mug)->name, QStringLiteral("Coffee cup"));
}

} // namespace stand_in_overlays
