// The remembered export quality and the 720p cap: what is stored under "export.quality",
// what the rows show, and what a pick remembers while takes are cloud copies.

#include "Pellora/versions/ExportQualityModel.h"

#include <gtest/gtest.h>

using namespace Pellora;
using YDVideoEditModel::ExportSettings;
using Resolution = YDVideoEditModel::ExportSettings::Resolution;

namespace {

// A plain struct rather than a gtest fixture, so a loop can make a new one, with an empty store,
// for each case.
struct QualityFixture {
    std::shared_ptr<defaults::InMemoryStore> store = std::make_shared<defaults::InMemoryStore>();
    ExportQuality quality{store};

    // Reads past ExportQuality to the raw bytes. It is empty when nothing was ever written, which
    // load cannot tell from a saved default.
    std::optional<QByteArray> stored() const { return store->value<QByteArray>(kExportQualityKey); }
};

} // namespace

TEST(ExportQualityTest, TheChoiceIsStoredAsTheSettingsJsonAndReadBack)
{
    QualityFixture fixture;
    EXPECT_EQ(fixture.quality.load(), ExportSettings(Resolution::p1080, 30)); // nothing stored
    fixture.quality.save(ExportSettings::standard);
    // Compares the exact bytes, so a renamed field or another spelling of a value fails here. Such
    // a change would make choices already saved read as the default.
    EXPECT_EQ(fixture.stored(), QByteArray(R"({"resolution":"p1080","frameRate":30})"));
    fixture.quality.save(ExportSettings(Resolution::p2160, 60));
    EXPECT_EQ(fixture.quality.load(), ExportSettings(Resolution::p2160, 60));
}

TEST(ExportQualityTest, StoredDataThatIsNotTheSettingsReadsAsTheDefault)
{
    // In turn: not JSON, a resolution that does not exist, a missing frame rate, and a list where
    // an object belongs. Nothing is rescued from a partly good value: 720p without a rate gives
    // 1080p at 30, not 720p at 30.
    for (const QByteArray& data : {QByteArray("not json"), QByteArray(R"({"resolution":"p480","frameRate":30})"),
                                   QByteArray(R"({"resolution":"p720"})"), QByteArray("[]")}) {
        QualityFixture fixture;
        fixture.store->set(kExportQualityKey, data);
        EXPECT_EQ(fixture.quality.load(), ExportSettings::standard) << data.toStdString();
    }
    QualityFixture wrongType; // text where data belongs
    // The JSON is good and would mean 4K at 60, but it is stored as text. The type has to match
    // before the content is looked at.
    wrongType.store->set(kExportQualityKey, QStringLiteral(R"({"resolution":"p2160","frameRate":60})"));
    EXPECT_EQ(wrongType.quality.load(), ExportSettings::standard);
}

TEST(ExportQualityModelTest, StartsAtTheDefaultAndReadsTheChoiceOnlyWhenTheCountArrives)
{
    QualityFixture fixture;
    // Saved before the model exists, so the default it starts with shows that creating it does not
    // read the store.
    fixture.quality.save(ExportSettings(Resolution::p2160, 60));
    auto model = ExportQualityModel::create(fixture.quality);
    EXPECT_EQ(model->state(), (ExportQualityState{ExportSettings::standard, ExportCap{0}, ExportVideos::reading()}));
    // The count is what triggers the read. Until then the settings are a placeholder and should
    // not be exported.
    model->setTakesInCloud(0);
    EXPECT_EQ(model->state().settings, ExportSettings(Resolution::p2160, 60));
}

TEST(ExportQualityModelTest, TheCapShowsAndExports720pButNeverOverwritesTheRememberedChoice)
{
    // What is shown and what is remembered are kept apart because under the cap they differ,
    // before the pick and after it.
    struct Case {
        const char* name;
        std::optional<ExportSettings> remembered;
        qint64 takesInCloud;
        Resolution pickedResolution;
        int pickedRate;
        ExportSettings shownBefore, shownAfter, rememberedAfter;
    };
    // A picked resolution is remembered only if it differs from the one shown. In the second case
    // 720p is what the cap already shows, so picking it with 30 changes the rate alone and 4K at
    // 60 becomes 4K at 30. In the last case 1080p is a real change: it replaces the remembered 4K,
    // though the row still shows 720p.
    const std::vector<Case> cases{
        {"new user", std::nullopt, 0, Resolution::p1080, 30, {Resolution::p1080, 30}, {Resolution::p1080, 30},
         {Resolution::p1080, 30}},
        {"capped, picks a frame rate", ExportSettings(Resolution::p2160, 60), 2, Resolution::p720, 30,
         {Resolution::p720, 60}, {Resolution::p720, 30}, {Resolution::p2160, 30}},
        {"uncapped, picks 4K", ExportSettings(Resolution::p1080, 30), 0, Resolution::p2160, 30,
         {Resolution::p1080, 30}, {Resolution::p2160, 30}, {Resolution::p2160, 30}},
        {"picks what is shown", ExportSettings(Resolution::p2160, 24), 0, Resolution::p2160, 24,
         {Resolution::p2160, 24}, {Resolution::p2160, 24}, {Resolution::p2160, 24}},
        {"capped, picks 1080p", ExportSettings(Resolution::p2160, 60), 1, Resolution::p1080, 60,
         {Resolution::p720, 60}, {Resolution::p720, 60}, {Resolution::p1080, 60}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QualityFixture fixture;
        // A new user has nothing saved, which is not the same as having saved the default.
        if (test.remembered)
            fixture.quality.save(*test.remembered);
        auto model = ExportQualityModel::create(fixture.quality);
        model->setTakesInCloud(test.takesInCloud);
        EXPECT_EQ(model->state().settings, test.shownBefore);
        EXPECT_EQ(model->state().cap, ExportCap{test.takesInCloud});
        model->choose(test.pickedResolution, test.pickedRate);
        EXPECT_EQ(model->state().settings, test.shownAfter);
        EXPECT_EQ(fixture.quality.load(), test.rememberedAfter);
    }
}

TEST(ExportQualityModelTest, TheRememberedChoiceComesBackOnceTheOriginalsAreHere)
{
    QualityFixture fixture;
    fixture.quality.save(ExportSettings(Resolution::p2160, 60));
    // Two models over one store, as when the sheet is opened twice. The first is capped and its
    // pick of 720p at 30 saves 4K at 30; the second has no cloud takes and shows just that.
    auto capped = ExportQualityModel::create(fixture.quality);
    capped->setTakesInCloud(2);
    capped->choose(Resolution::p720, 30);
    auto later = ExportQualityModel::create(fixture.quality);
    later->setTakesInCloud(0);
    EXPECT_EQ(later->state().settings, ExportSettings(Resolution::p2160, 30));
}

TEST(ExportQualityModelTest, OpeningAndClosingLeavesTheStoreAlone)
{
    QualityFixture fixture;
    auto model = ExportQualityModel::create(fixture.quality);
    // Neither the count nor the videos may write, even with the cap on. Otherwise looking at the
    // sheet would save a choice nobody made.
    model->setTakesInCloud(3);
    model->setVideos(ExportVideos::read({{40, YDVideoEditModel::EditAspect::ratio9x16}}));
    EXPECT_FALSE(fixture.stored());
}

TEST(ExportCapTest, NotesCountTheTakes)
{
    // One take changes the verb and the pronoun as well as the noun, so the singular is a sentence
    // of its own and not the plural with an "s" left off.
    EXPECT_EQ(ExportCap::exportNote(1), "1 take is a 720p copy, so this exports at 720p.");
    EXPECT_EQ(ExportCap::exportNote(3), "3 takes are 720p copies, so this exports at 720p.");
    EXPECT_EQ(ExportCap::note(1), "1 take plays from its 720p copy, so exports are 720p.");
    EXPECT_EQ(ExportCap::note(12), "12 takes play from their 720p copies, so exports are 720p.");
}
