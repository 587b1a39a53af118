// The export sheets as the factory builds them, presented in a window: the Export sheet
// for one or several edits (capped and not), the export pack, and what reaches the opener
// once a sheet has gone. Screenshots in light and dark.

#include "Pellora/versions/ExportFactory.h"
#include "Pellora/versions/ExportPackViewController.h"
#include "Pellora/testing/ExportFakes.h"
#include "PelloraCore/values/FailureTexts.h"
#include "YDExports/testing/FakeExportCenter.h"

#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace Pellora;
using namespace Pellora::testing;
using YDAutoEdits::EditorNoticeTone;
using YDVideoEditModel::EditAspect;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::ExportSettings;
using Resolution = ExportSettings::Resolution;

namespace {


// One clip from 0 to the given seconds, so the edit lasts exactly that long. The source id is made
// from the length: 40 seconds gives testUuid(940) and 75 gives testUuid(975), which is how the
// tests name an edit's source. Two edits of the same whole seconds would share a source.
YDAutoEdits::Edit readyEdit(QString id, QString name, double seconds, EditAspect aspect)
{
    EditProject project;
    project.aspect = aspect;
    project.clips = {EditClip{.id = testUuid(1), .source = testUuid(900 + int(seconds)), .inPoint = 0, .outPoint = seconds}};
    YDAutoEdits::Edit edit;
    edit.id = id;
    edit.name = name;
    edit.state = YDAutoEdits::EditState::ready;
    edit.document = YDAutoEdits::EditDocument{project};
    return edit;
}

void saveShot(QWidget* widget, const QString& name)
{
    ui::test::saveScreenshot(ui::test::render(widget), name);
}

// The theme is the test parameter, so each sheet is built and photographed in both.
struct SheetsFixture : ::testing::TestWithParam<YDDesignSystem::AppTheme> {
    PelloraUI::ComponentTheme theme{PelloraUI::PelloraPalette::provider(GetParam())};
    std::shared_ptr<YDAutoEdits::test::FakeEditsClient> edits =
        std::make_shared<YDAutoEdits::test::FakeEditsClient>();
    std::shared_ptr<YDExports::test::FakeExportCenter> exports = std::make_shared<YDExports::test::FakeExportCenter>();
    std::shared_ptr<AnsweringDestination> destination = std::make_shared<AnsweringDestination>();
    std::shared_ptr<defaults::InMemoryStore> store = std::make_shared<defaults::InMemoryStore>();
    // Sources whose original is missing here. The factory's callback reads the set when asked, so
    // a test fills it before making the sheet.
    std::set<QString> cloud;
    ui::Window window;
    ui::ViewController* root = new ui::ViewController();
    // Declared last because it is built from the members above it; moved up, it would be handed
    // pointers that are not set yet.
    ExportFactory factory;

    SheetsFixture()
        : factory{{.edits = edits,
                   .exports = exports,
                   .destination = destination,
                   .cloudCopies = {.hasOriginal = [this](const QString& id) { return !cloud.contains(id); }},
                   .defaults = store,
                   .update = {},
                   .theme = theme}}
    {
        // The lengths are 40, 75 and 12 seconds, which the first test adds up.
        for (const auto& edit : {readyEdit("a", "Trip", 40, EditAspect::ratio9x16),
                                 readyEdit("b", "Beach", 75, EditAspect::ratio4x5),
                                 readyEdit("c", "Hike", 12, EditAspect::ratio1x1)})
            edits->documents[edit.id] = edit;
        // The store has to hold the choice before a sheet is made, since the sheet starts from
        // what is remembered.
        ExportQuality{store}.save(ExportSettings(Resolution::p2160, 60));
        // The bar follows the window's style as the application sets it for the theme.
        if (GetParam() == YDDesignSystem::AppTheme::dark)
            root->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
        window.setRootViewController(root);
        ui::test::showWindow(&window, QSize(430, 900));
    }
    // Goes into the screenshot names, so the dark run does not write over the light one.
    QString suffix() const { return GetParam() == YDDesignSystem::AppTheme::dark ? "dark" : "light"; }

    // Shows the sheet and returns its top screen as the type asked for. It gives null if the sheet
    // is not a navigation controller or opens on another screen, so callers assert on it before
    // use.
    template <class Screen>
    Screen* present(ui::ViewController* navigation)
    {
        // Set before presenting, so the sheet is never drawn in the light style first.
        if (GetParam() == YDDesignSystem::AppTheme::dark)
            navigation->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
        root->present(navigation, true);
        ui::test::drainEvents();
        auto* stack = dynamic_cast<ui::NavigationController*>(navigation);
        return stack ? dynamic_cast<Screen*>(stack->topViewController()) : nullptr;
    }
    void press(QWidget* widget)
    {
        ui::test::tap(widget, QPointF(widget->width() / 2.0, widget->height() / 2.0));
        // Also runs the deletions that were put off, so a sheet the press closed is really gone.
        // Screen pointers taken before such a press must not be used after it.
        ui::test::drainAndDelete();
    }
};

// A row without a value reads as empty text, so a comparison fails plainly instead of throwing.
QString valueOf(PelloraUI::PelloraSettingRow* row) { return row->value().value_or(QString()); }

} // namespace

TEST_P(SheetsFixture, ThreeEditsWithTheirOriginalsShowTheRememberedQualityAndHandItOnAfterTheSheetGoes)
{
    std::vector<YDAutoEdits::ExportSettingsChoice> chosen;
    // The source ids are passed apart from the edits and are what the cap is counted from. The
    // cloud set is empty, so none counts and the remembered 4K at 60 stands.
    auto* navigation = factory.makeExport({"a", "b", "c"}, {idText(testUuid(940)), idText(testUuid(975))},
                                          [&](YDAutoEdits::ExportSettingsChoice choice) {
                                              // The opener may want to present something itself,
                                              // so it must not be called while the sheet is still
                                              // up.
                                              EXPECT_EQ(root->presentedViewController(), nullptr) << "after the sheet";
                                              chosen.push_back(choice);
                                          });
    const auto& detents = navigation->sheetPresentationController()->detents();
    // The sizes are read by index below, so their number has to be certain first. The sheet opens
    // at medium and can be pulled to one more.
    ASSERT_EQ(detents.size(), 2u);
    EXPECT_EQ(detents[0].identifier, ui::SheetPresentationController::Detent::medium().identifier);
    auto* screen = present<ExportViewController>(navigation);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->navigationItem().title, "Export");
    EXPECT_EQ(screen->lede()->text(), "3 edits, each as it is: its shape, its captions and every change you made.");
    EXPECT_EQ(screen->exportButton()->title(), "Export 3 Videos");
    EXPECT_EQ(screen->footnote()->label()->text(),
              "They save to Videos one at a time. You can leave the app; Transfers shows how far along they are.");
    EXPECT_EQ(valueOf(screen->quality()->resolutionRow()), "4K");
    EXPECT_EQ(valueOf(screen->quality()->frameRateRow()), "60 fps");
    // 40 + 75 + 12 = 127 seconds, which is 2:07.
    EXPECT_EQ(valueOf(screen->quality()->lengthRow()), "2:07");
    saveShot(navigation->view(), "export-uncapped-" + suffix());

    press(screen->exportButton());
    // Exactly one call: a second one would start the exports twice.
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].settings, ExportSettings(Resolution::p2160, 60));
}

TEST_P(SheetsFixture, ACloudCopyCapsTheSheetAt720pAndAnUnreadableEditHidesLengthAndSize)
{
    cloud.insert(idText(testUuid(940)));
    std::vector<YDAutoEdits::ExportSettingsChoice> chosen;
    // No document has the id "gone", so its length is unknown. The 40 seconds of the other edit
    // must not be shown as if they were the total, so the row goes away. The cap does not depend
    // on that read: one source given, one in the cloud, one take in the note.
    auto* screen = present<ExportViewController>(factory.makeExport(
        {"a", "gone"}, {idText(testUuid(940))}, [&](YDAutoEdits::ExportSettingsChoice choice) { chosen.push_back(choice); }));
    ASSERT_TRUE(screen);
    EXPECT_EQ(valueOf(screen->quality()->resolutionRow()), "720p");
    EXPECT_EQ(screen->quality()->resolutionNote()->text(), "1 take is a 720p copy, so this exports at 720p.");
    EXPECT_TRUE(screen->quality()->lengthRow()->isHidden());
    saveShot(root->presentedViewController()->view(), "export-capped-" + suffix());
    press(screen->exportButton());
    ASSERT_EQ(chosen.size(), 1u);
    // The opener gets the capped settings, ready to use. Only the resolution is lowered; the
    // remembered 60 fps stays.
    EXPECT_EQ(chosen[0].settings, ExportSettings(Resolution::p720, 60));
    EXPECT_EQ(ExportQuality{store}.load(), ExportSettings(Resolution::p2160, 60)); // remembered as it was
}

TEST_P(SheetsFixture, OneEditReadsInTheSingularAndCancelHandsNothingOn)
{
    bool handed = false;
    auto* screen = present<ExportViewController>(
        factory.makeExport({"a"}, {}, [&](YDAutoEdits::ExportSettingsChoice) { handed = true; }));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->lede()->text(), "The edit as it is: its shape, its captions and every change you made.");
    EXPECT_EQ(screen->exportButton()->title(), "Export Video");
    EXPECT_TRUE(screen->footnote()->label()->text().startsWith("It saves to Videos."));
    // A bar button item is no widget that could be tapped here, so its action is called directly.
    // The drain after it lets the sheet finish closing before the checks.
    screen->navigationItem().leftBarButtonItem->primaryAction();
    ui::test::drainAndDelete();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(handed);
}

TEST_P(SheetsFixture, ThePackReadsTheEditAndQueuesTheChosenVideos)
{
    std::vector<std::pair<QString, EditorNoticeTone>> said;
    auto* navigation = factory.makeExportPack("a", [&](QString text, EditorNoticeTone tone) {
        // The same rule as for the Export sheet: the message is handed over only once nothing is
        // presented.
        EXPECT_EQ(root->presentedViewController(), nullptr);
        said.emplace_back(text, tone);
    });
    const auto& detents = navigation->sheetPresentationController()->detents();
    // The pack has a single size, large, unlike the Export sheet with its two.
    ASSERT_EQ(detents.size(), 1u);
    EXPECT_EQ(detents[0].identifier, ui::SheetPresentationController::Detent::large().identifier);
    auto* screen = present<ExportPackViewController>(navigation);
    ASSERT_TRUE(screen);
    // The edit is read in the background and the button stays hidden until that is done, so the
    // texts below exist only after this wait.
    ASSERT_TRUE(ui::test::runUntil([&] { return !screen->button()->isHidden(); }));
    EXPECT_EQ(screen->lede()->text(), "Six videos from Trip: every shape, with and without captions.");
    EXPECT_EQ(screen->named()->label()->text(), "Saved as “Trip · 4:5” and “Trip · 4:5 · no captions”, and so on.");
    EXPECT_EQ(screen->button()->title(), "Export 6 Videos");
    saveShot(navigation->view(), "pack-" + suffix());

    // All six tiles start on. Pressing every one but 4:5 without captions leaves that one alone,
    // and the button's title drops from 6 to 1.
    for (const auto& video : ExportPackVideo::all())
        if (!(video == ExportPackVideo{EditAspect::ratio4x5, false}))
            press(screen->tile(video));
    ui::test::drainEvents();
    EXPECT_EQ(screen->button()->title(), "Export 1 Video");
    EXPECT_FALSE(screen->tile(ExportPackVideo::all().front())->isOn());
    press(screen->button());
    // The destination has to answer and the sheet has to close before the opener hears of it, so
    // one press is not enough to go by.
    ASSERT_TRUE(ui::test::runUntil([&] { return !said.empty(); }));
    ASSERT_EQ(exports->queued.size(), 1u);
    EXPECT_EQ(exports->queued[0].title, "Trip · 4:5 · no captions");
    EXPECT_EQ(said[0], std::pair(QStringLiteral("Saving to Videos in the background."), EditorNoticeTone::success));
}

TEST_P(SheetsFixture, ThePackShowsAReadingFailureWithTryAgain)
{
    // Set before the sheet is made, so its first read already fails.
    edits->documentFailure = RUZadedaDUR::APIFailure::offline();
    // The opener's callback is left empty, which is fine as long as nothing is exported.
    auto* screen = present<ExportPackViewController>(factory.makeExportPack("a", {}));
    ASSERT_TRUE(screen);
    // Looks for a whole line among those shown, so the title and the explanation can be checked
    // one by one, whatever their order.
    const auto shows = [&](const QString& text) {
        const auto& shown = screen->status()->shown();
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    };
    ASSERT_TRUE(ui::test::runUntil([&] { return shows("Couldn’t read the edit"); }));
    // The same wording the shared failure texts give for being offline, so the sheet has none of
    // its own.
    EXPECT_TRUE(shows(PelloraCore::message(RUZadedaDUR::APIFailure::offline())));
    EXPECT_TRUE(screen->button()->isHidden());
}

// Runs every test above twice, once for each theme. A new test on this fixture has to be a TEST_P
// to get its theme.
INSTANTIATE_TEST_SUITE_P(Themes, SheetsFixture,
                         ::testing::Values(YDDesignSystem::AppTheme::light, YDDesignSystem::AppTheme::dark));
