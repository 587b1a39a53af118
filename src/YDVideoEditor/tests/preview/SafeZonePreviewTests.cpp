/*
 * Checks which platform guide the editor preview draws, using an in-memory settings store and an
 * overlay that records what it is told. The fixture builds a context for a chosen aspect and
 * creates the SafeZonePreview from it. Tests then change the stored platform or the captionsMoving
 * flag, call refresh() and read shown(), whereas cycle() stores, announces and draws its new
 * choice by itself.
 */
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/store/look/EditorTextView.h"
#include "YDVideoEditor/store/look/EditorToastView.h"
#include "YDVideoEditor/preview/SafeZonePreview.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"

#include <gtest/gtest.h>

namespace YDVideoEditor {
namespace {

using Platform = SafeZonePreview::Platform;
using YDVideoEditModel::EditAspect;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::VideoEditorFeatures;

const QString kKey = QStringLiteral("YDVideoEditor.safeZonePlatform");

// Keeps the calls in order, with nullopt for one that turns the guide off, so a needless or
// repeated call shows up too.
struct RecordingOverlay : SafeZoneOverlay {
    std::vector<std::optional<Platform>> set;
    void setPlatform(std::optional<Platform> platform) override { set.push_back(platform); }
};

struct SafeZoneFixture : ::testing::Test {
    EditorTheme theme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr};
    std::shared_ptr<defaults::Store> defaults = std::make_shared<defaults::InMemoryStore>();
    std::shared_ptr<EditorStore> store;
    EditorPreviewView preview{theme};
    EditorToastView toast{theme};
    RecordingOverlay overlay;
    // Declared last and so destroyed first, while the preview and toast whose addresses its
    // context carries still exist.
    std::shared_ptr<SafeZonePreview> safeZone;

    EditorContext context(EditAspect aspect, VideoEditorFeatures hidden = {})
    {
        EditProject project;
        project.aspect = aspect;
        store = std::make_shared<EditorStore>(project, std::vector<YDVideoEditModel::EditorSource>{},
                                              VideoEditorFeatures::all);
        VideoEditorConfiguration configuration(QStringLiteral("Intro"), project, {}, nullptr, nullptr,
                                               theme.appearance, VideoEditorFeatures::all, {}, std::nullopt,
                                               {}, nullptr, nullptr, nullptr, nullptr, nullptr, std::nullopt,
                                               nullptr, defaults);
        // Hiding is separate from the feature set, which stays complete here, so a test can take
        // away one feature and leave the rest.
        configuration.hiddenFeatures = hidden;
        return EditorContext{configuration, theme, store, nullptr, nullptr, {}, &preview, &toast, {}, {}, {}};
    }
    void make(EditAspect aspect)
    {
        preview.setSafeZoneOverlay(&overlay);
        toast.setUp();
        safeZone = SafeZonePreview::make(context(aspect));
        ASSERT_TRUE(safeZone);
    }
    QString stored() const
    {
        // A missing key and a value that is not a string both read as "(none)", which is how the
        // cycle test sees that the setting was cleared.
        const auto value = defaults->object(kKey);
        return value && value->as<QString>() ? *value->as<QString>() : QStringLiteral("(none)");
    }
};

TEST_F(SafeZoneFixture, TheButtonCyclesThroughThePlatformsWithAToastEach)
{
    make(EditAspect::ratio9x16);
    const std::pair<QString, QString> expected[] = {{QStringLiteral("tikTok"), QStringLiteral("TikTok safe zone")},
                                                    {QStringLiteral("reels"), QStringLiteral("Instagram safe zone")},
                                                    {QStringLiteral("(none)"), QStringLiteral("Safe zone off")}};
    for (const auto& [value, text] : expected) {
        safeZone->cycle();
        EXPECT_EQ(stored(), value);
        EXPECT_EQ(toast.label()->text(), text);
    }
    EXPECT_EQ(overlay.set, (std::vector<std::optional<Platform>>{Platform::tikTok, Platform::reels, std::nullopt}));
}

TEST_F(SafeZoneFixture, OnlyVerticalEditsDrawAZone)
{
    defaults->set(kKey, QStringLiteral("reels"));
    make(EditAspect::ratio4x5);
    safeZone->refresh();
    ASSERT_TRUE(safeZone->shown());
    EXPECT_FALSE(safeZone->shown()->showsButton);
    EXPECT_EQ(safeZone->shown()->overlay, std::nullopt);
    // The stored choice is still reported although nothing is drawn at 4:5, so platform and
    // overlay are not interchangeable.
    EXPECT_EQ(safeZone->shown()->platform, Platform::reels);
}

TEST_F(SafeZoneFixture, ADraggedCaptionGetsTheTikTokGuideOnlyWithoutAChoice)
{
    make(EditAspect::ratio9x16);
    safeZone->captionsMoving = true;
    safeZone->refresh();
    EXPECT_EQ(safeZone->shown()->overlay, Platform::tikTok);
    // The guide lent to a drag is not a choice: platform stays empty, and the overlay goes back to
    // nullopt when the drag ends.
    EXPECT_EQ(safeZone->shown()->platform, std::nullopt);
    safeZone->captionsMoving = false;
    safeZone->refresh();
    EXPECT_EQ(safeZone->shown()->overlay, std::nullopt);

    defaults->set(kKey, QStringLiteral("reels"));
    safeZone->captionsMoving = true;
    safeZone->refresh();
    EXPECT_EQ(safeZone->shown()->overlay, Platform::reels);
}

TEST_F(SafeZoneFixture, ValuesTheSettingDoesNotOfferReadAsOffAndRepeatsTouchNothing)
{
    for (const QString& value : {QStringLiteral("shorts"), QStringLiteral("TikTok"), QStringLiteral("")}) {
        // Matching is exact: cycle() stores "tikTok", so "TikTok" with a capital T reads as off.
        defaults->set(kKey, value);
        make(EditAspect::ratio9x16);
        safeZone->refresh();
        EXPECT_EQ(safeZone->shown()->platform, std::nullopt) << value.toStdString();
    }
    // Drops the calls made in the loop, so the two refreshes below, with nothing changed in
    // between, must leave the list empty.
    overlay.set.clear();
    safeZone->refresh();
    safeZone->refresh();
    EXPECT_TRUE(overlay.set.empty());
}

TEST_F(SafeZoneFixture, NoFeatureNoGuide)
{
    // A hidden feature makes the factory return null, so its callers have to allow for having no
    // preview object.
    EXPECT_FALSE(SafeZonePreview::make(context(EditAspect::ratio9x16, VideoEditorFeatures::safeZones)));
}

} // namespace
} // namespace YDVideoEditor
