/*
 * Checks where an open editor's clips get their files: a kept file first, then the Videos folder
 * through the identifier in the registry, and one shared download for whatever is left. Rig joins
 * a real EditorMedia to fake stores and records the progress and the spec requests. Its load
 * method runs the lookup to the end and reduces the assets to plain paths, so a test compares one
 * map. The remaining tests cover clips the download cannot find and the errors it passes on.
 */
#include "DAVuvuvoziz/testing/FakeAssetRegistry.h"
#include "DAVuvuvoziz/testing/FakeOriginalsStore.h"
#include "DAVuvuvoziz/testing/FakePhotoLibrary.h"
#include "YDAutoEdits/host/EditorMedia.h"

#include "RUZadedaDUR/APIFailure.h"
#include "platform/net/URLError.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace YDAutoEdits;
using DAVuvuvoziz::OriginalSpec;

namespace {

// Ids differ only in their first group, so clip 3 is the same id in every test and its number can
// be read in a failure message.
QUuid mediaUuid(int n) { return QUuid(static_cast<uint>(0xA0000000u + n), 0x1234, 0x4567, 0x89, 0xab, 0xcd, 0xef, 1, 2, 3, 4); }
// Lower case without braces is the form in which the kept files, the registry and the specs are
// keyed. Another spelling would match none of them.
QString text(int n) { return mediaUuid(n).toString(QUuid::WithoutBraces).toLower(); }

// The callbacks given to EditorMedia capture this, so a Rig must not be copied or moved. The fakes
// have initialisers of their own and therefore exist before the constructor body uses them, though
// they are declared further down.
struct Rig {
    Rig()
    {
        // Clip 1 is kept, clip 2 is in the Videos folder (and kept: the kept file wins
        // for clip 5), clip 3 has a registry entry without a file, clip 4 is unknown.
        kept = {{text(1), QUrl::fromLocalFile("/kept/1.mov")}, {text(5), QUrl::fromLocalFile("/kept/5.mov")}};
        registry->identifiers = {{text(2), "L2"}, {text(3), "L3"}, {text(5), "L5"}};
        library->files = {{"L2", QUrl::fromLocalFile("/Videos/2.mov")}, {"L5", QUrl::fromLocalFile("/Videos/5.mov")}};
        media = std::make_shared<EditorMedia>(
            [this](const QString& id) -> std::optional<QUrl> {
                const auto found = kept.find(id);
                return found == kept.end() ? std::nullopt : std::optional(found->second);
            },
            registry, library, originals, [this](std::vector<QString> ids) -> runtime::Task<QHash<QString, OriginalSpec>> {
                specsAsked.push_back(ids);
                // Only clip 3 has a spec. Any other clip is left out of the answer, which makes
                // EditorMedia fall back to its own values.
                QHash<QString, OriginalSpec> answer;
                for (const QString& id : ids)
                    if (id == text(3))
                        answer.insert(id, OriginalSpec{id, "take.mov", 5000});
                co_return answer;
            });
    }

    std::map<QUuid, QString> load(std::vector<QUuid> ids)
    {
        auto assets = runtime::test::runTask([&]() -> runtime::Task<YDVideoEditorCore::MediaAssets> {
            co_return co_await media->loadAssets(ids, [this](double done) { progress.push_back(done); });
        });
        std::map<QUuid, QString> paths;
        for (const auto& [id, asset] : assets)
            paths[id] = asset->url().toLocalFile();
        return paths;
    }

    std::map<QString, QUrl> kept;
    std::shared_ptr<DAVuvuvoziz::test::FakeAssetRegistry> registry = std::make_shared<DAVuvuvoziz::test::FakeAssetRegistry>();
    std::shared_ptr<DAVuvuvoziz::test::FakePhotoLibrary> library = std::make_shared<DAVuvuvoziz::test::FakePhotoLibrary>();
    std::shared_ptr<DAVuvuvoziz::test::FakeOriginalsStore> originals = [] {
        auto made = std::make_shared<DAVuvuvoziz::test::FakeOriginalsStore>();
        // The fake answers each original with a path in this folder, made of the clip's id and the
        // .mov ending.
        made->everyOriginalIn = "/cache";
        return made;
    }();
    std::vector<std::vector<QString>> specsAsked;
    std::vector<double> progress;
    std::shared_ptr<EditorMedia> media;
};

} // namespace

// Local clips count as whole and the download adds its share. With three of four clips local and
// the download half done, progress is (3 + 0.5) / 4 = 0.875; with a single downloaded clip it is
// 0.5. Without a download it goes straight to 1, even when nothing was asked for.
TEST(EditorMedia, EachClipComesFromTheFirstPlaceThatHasIt)
{
    struct Case {
        const char* name;
        std::vector<int> clips;
        std::map<int, QString> paths;
        std::vector<double> progress;
        bool downloads;
    };
    const Case cases[] = {
        {"nothing asked", {}, {}, {1.0}, false},
        {"kept and Videos folder, one repeated", {1, 2, 1, 5}, {{1, "/kept/1.mov"}, {2, "/Videos/2.mov"}, {5, "/kept/5.mov"}}, {1.0}, false},
        {"three of four local, the download half way", {1, 2, 5, 3},
         {{1, "/kept/1.mov"}, {2, "/Videos/2.mov"}, {5, "/kept/5.mov"}, {3, "/cache/" + text(3) + ".mov"}}, {0.875}, true},
        {"download only", {4}, {{4, "/cache/" + text(4) + ".mov"}}, {0.5}, true},
    };
    for (const Case& c : cases) {
        Rig rig;
        std::vector<QUuid> ids;
        for (int n : c.clips)
            ids.push_back(mediaUuid(n));
        std::map<QUuid, QString> expected;
        for (const auto& [n, path] : c.paths)
            expected[mediaUuid(n)] = path;
        EXPECT_EQ(rig.load(ids), expected) << c.name;
        EXPECT_EQ(rig.progress, c.progress) << c.name;
        EXPECT_EQ(rig.originals->asked.size(), c.downloads ? 1u : 0u) << c.name;
        EXPECT_EQ(rig.specsAsked.size(), c.downloads ? 1u : 0u) << c.name;
        // Clip 5 is in both places. Its kept file wins, so the library must not even be asked for
        // it.
        EXPECT_EQ(rig.library->asked.count("L5"), 0) << c.name;
    }
}

// A clip the download cannot find is simply absent from the result, and the other clips still
// arrive.
TEST(EditorMedia, MissingClipsGoToOneDownloadWithTheirSpecs)
{
    Rig rig;
    rig.originals->missing = {text(4)};
    EXPECT_EQ(rig.load({mediaUuid(4), mediaUuid(3)}), (std::map<QUuid, QString>{{mediaUuid(3), "/cache/" + text(3) + ".mov"}}));
    ASSERT_EQ(rig.originals->asked.size(), 1u);
    // The specs follow the order of the request. Clip 4 has none, so it goes out with the stand-by
    // name clip.mov and size 1.
    EXPECT_EQ(rig.originals->asked[0], (std::vector<OriginalSpec>{{text(4), "clip.mov", 1}, {text(3), "take.mov", 5000}}));
}

// Being offline is turned into the network layer's own error, while a refusal by the server
// reaches the caller unchanged.
TEST(EditorMedia, AnOfflineDownloadFailsAsNotConnected)
{
    Rig rig;
    rig.originals->failure = std::make_exception_ptr(RUZadedaDUR::APIFailure::offline());
    try {
        rig.load({mediaUuid(1), mediaUuid(4)});
        // Without this line the test would pass if the load did not throw at all.
        ADD_FAILURE() << "no failure";
    } catch (const net::URLError& error) {
        EXPECT_EQ(error.urlCode(), net::URLError::Code::notConnectedToInternet);
    }

    Rig refused;
    refused.originals->failure = std::make_exception_ptr(RUZadedaDUR::APIFailure::server(403));
    EXPECT_THROW(refused.load({mediaUuid(4)}), RUZadedaDUR::APIFailure);
}
