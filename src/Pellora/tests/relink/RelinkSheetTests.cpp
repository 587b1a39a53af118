/*
 * Draws the relink screens and drives the find-originals flow through real widgets, from the
 * question to the answer the editor gets back. The screen tests give a controller fixed values and
 * look at its pixels, sizes, labels and announcements. The flow tests start `findOriginals` as a
 * task on the main loop, wait for the sheet or the file panel, act on it as a user would and then
 * read the task's answer. The prompt and the test hold the same relinker, so a test can change
 * what is kept and read which folders were walked. Much of the work lands on later turns of the
 * event loop, so the tests drain it or wait on a condition between steps.
 */
#include "Pellora/relink/RelinkPrompt.h"
#include "Pellora/relink/RelinkScreens.h"
#include "Pellora/relink/RelinkSheet.h"

#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>

namespace {

using Pellora::MatchedRow;
using Pellora::MatchedSummary;
using Pellora::MatchedViewController;
using Pellora::RelinkPromptBody;
using Pellora::RelinkSheetController;
using Pellora::RelinkState;
using runtime::test::LogCapture;
using YDVideoEditor::EditorOriginalsAnswer;
using YDVideoEditor::EditorOriginalsMoment;
using Kind = MatchedRow::Kind;

YDDesignSystem::ComponentTheme darkTheme()
{
    return YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::darkProvider());
}

// A window with an editor-like root to present over.
struct Stage {
    ui::Window window;
    ui::ViewController* root = new ui::ViewController();
    Stage()
    {
        window.setRootViewController(root);
        // The window has to be larger than the sheet: content is drawn up to 600 wide here, and
        // one test taps at (8, 8) as a point outside the sheet.
        ui::test::showWindow(&window, QSize(900, 820));
    }
};

// Looks at every depth below `widget`, since findChildren recurses by default. A child counts as
// visible only once its window has been shown, so show the widget before asking for its buttons.
std::vector<PelloraUI::PelloraButton*> buttonsIn(QWidget* widget)
{
    std::vector<PelloraUI::PelloraButton*> buttons;
    for (QWidget* child : widget->findChildren<QWidget*>())
        if (auto* button = dynamic_cast<PelloraUI::PelloraButton*>(child); button && button->isVisible())
            buttons.push_back(button);
    return buttons;
}

// Taps the centre of the first visible button whose title matches exactly, the “…” character
// included. A missing button is a non-fatal failure: the test goes on from there.
void tapButton(QWidget* widget, const QString& title)
{
    for (auto* button : buttonsIn(widget))
        if (button->title() == title) {
            ui::test::tap(button, QPointF(button->width() / 2.0, button->height() / 2.0));
            // Stops at the first match because a tap can change the widget tree, and the pointers
            // left in the list might then be dangling.
            return;
        }
    ADD_FAILURE() << "no button " << title.toStdString();
}

// Lists a row of each kind used in these tests, the unfound before the found. The counts are set
// by hand beside the rows: the title is worked out from the counts, so six rows can stand under “2
// of 3”.
MatchedSummary twoOfThree()
{
    return {.folderName = "Footage",
            .found = 2,
            .findable = 3,
            .withoutFacts = 1,
            .rows = {{"c", "Interview B.mov", Kind::notInFolder()},
                     {"d", "Drone.mov", Kind::onDrive("Archive")},
                     {"e", "Phone take", Kind::notThisTake()},
                     {"f", "Old clip", Kind::noDetails()},
                     {"a", "Interview A.mov", Kind::found(2160, 3725.4)},
                     {"b", "Broll.mov", Kind::found(1080, 42)}}};
}

// Shows `content` in the sheet over a fresh stage and saves how it looks.
void shoot(ui::ViewController* content, double width, const QString& name)
{
    Stage stage;
    // The sheet needs a model to be constructed, but this one gets no dependencies and is not
    // started, so what is drawn comes from `content` alone.
    auto model = Pellora::RelinkViewModel::make({}, {}, EditorOriginalsMoment::beforeExport);
    auto* sheet = new RelinkSheetController(darkTheme(), model);
    sheet->setContent(content, width);
    stage.root->present(sheet, false);
    // Lets the work queued by presenting run first, so that the render below shows the sheet laid
    // out.
    ui::test::drainAndDelete();
    const QImage image = ui::test::render(&stage.window);
    EXPECT_FALSE(ui::test::isBlank(image));
    ui::test::saveScreenshot(image, name);
    EXPECT_EQ(sheet->preferredContentSize().width(), width);
    // A value equals its own ceiling only when it is whole: 412 passes, 411.5 fails.
    EXPECT_EQ(sheet->preferredContentSize().height(), std::ceil(sheet->preferredContentSize().height()));
    // Takes the sheet down and lets its deletion run while `stage` still exists, so the sheet does
    // not outlive the window it was shown over.
    stage.root->dismiss(false);
    ui::test::drainAndDelete();
}

TEST(RelinkScreens, drawEveryStateOfTheSheet)
{
    // The default locale is shared by the whole process. It is set for the drawings and put back
    // on the last line; a failed EXPECT does not leave the function, so a failed check cannot skip
    // that reset.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto theme = darkTheme();
    shoot(new Pellora::FindOriginalsViewController(theme, RelinkPromptBody::uploadedFromWeb(), {}), 520, "relink-prompt-web");
    shoot(new Pellora::FindOriginalsViewController(theme, RelinkPromptBody::onDrive("Archive"), {}), 520, "relink-prompt-drive");
    shoot(new MatchedViewController(theme, MatchedViewController::Shown::scanningIn("Footage"), {}), 600, "relink-scanning");
    shoot(new MatchedViewController(theme, MatchedViewController::Shown::matchedBy(twoOfThree()), {}), 600, "relink-two-of-three");
    shoot(new MatchedViewController(theme,
                                    MatchedViewController::Shown::matchedBy(
                                        {.folderName = "Footage", .found = 0, .findable = 3,
                                         .rows = {{"a", "A.mov", Kind::notInFolder()}, {"b", "B.mov", Kind::notInFolder()},
                                                  {"c", "C.mov", Kind::notInFolder()}}}),
                                    {}),
          600, "relink-none-found");
    // Eight found but six listed: the loop adds rows 1 to 6, and `moreFound` stands for the other
    // two, 6 + 2 = 8.
    MatchedSummary eight{.folderName = "Footage", .found = 8, .findable = 8, .moreFound = 2, .stoppedEarly = true};
    for (int index = 1; index <= 6; ++index)
        eight.rows.push_back({QString::number(index), QStringLiteral("Take %1.mov").arg(index), Kind::found(1080, 30 + index)});
    shoot(new MatchedViewController(theme, MatchedViewController::Shown::matchedBy(eight), {}), 600, "relink-eight-found");
    QLocale::setDefault(QLocale::c());
}

// Tells a rebuild from a no-op by the address of the list: an equal value must leave the same
// object in place, and a different one must replace it.
TEST(RelinkScreens, anEqualValueRebuildsNothingAndALongListScrolls)
{
    auto* screen = new MatchedViewController(darkTheme(), MatchedViewController::Shown::scanningIn("Footage"), {});
    screen->setShown(MatchedViewController::Shown::matchedBy(twoOfThree())); // before the view loads: nothing drawn
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_EQ(screen->list(), nullptr);
    // Asking for the view loads it, which builds the value set last, the summary, and not the
    // scanning value given to the constructor. Until then there is no list to compare.
    screen->view();
    // Content that is built again is a new list (the old one goes only on a later turn of
    // the loop, so its address is not reused meanwhile).
    const QPointer<ui::ScrollView> built = screen->list();
    ASSERT_NE(built, nullptr);
    screen->setShown(MatchedViewController::Shown::matchedBy(twoOfThree()));
    EXPECT_EQ(screen->list(), built.data()) << "an equal value rebuilds nothing";
    // The height follows the content up to a cap: the six rows here stay below
    // `listMaximumHeight`, while the twenty further down reach it exactly and the rest has to
    // scroll.
    const double shortList = Pellora::fittingHeight(screen->list()->parentWidget(), 548);
    EXPECT_LT(shortList, MatchedViewController::listMaximumHeight);

    MatchedSummary many{.folderName = "Footage", .found = 0, .findable = 20};
    for (int index = 0; index < 20; ++index)
        many.rows.push_back({QString::number(index), QStringLiteral("Take %1.mov").arg(index), Kind::notInFolder()});
    screen->setShown(MatchedViewController::Shown::matchedBy(many));
    EXPECT_NE(screen->list(), built.data()) << "another value is built";
    EXPECT_EQ(Pellora::fittingHeight(screen->list()->parentWidget(), 548), MatchedViewController::listMaximumHeight);
    // The screen was not presented or put in a window, so the test still owns it and deletes it.
    delete screen;
    ui::test::drainAndDelete();
}

TEST(RelinkScreens, aRedrawOnScreenIsAnnouncedAndOffScreenIsNot)
{
    int announced = 0;
    auto token = ui::accessibilityNotifications().sink([&](const ui::PostedAccessibilityNotification& posted) {
        // Adds 1 for a screenChanged post and 0 for another kind, so layout or text announcements
        // do not disturb the count.
        announced += posted.kind == ui::AccessibilityNotification::screenChanged ? 1 : 0;
    });
    auto* screen = new MatchedViewController(darkTheme(), MatchedViewController::Shown::scanningIn("Footage"), {});
    // Loads the view without a window. This differs from an unloaded view: the redraw does happen
    // here, and still nothing may be announced.
    screen->view();
    screen->setShown(MatchedViewController::Shown::matchedBy(twoOfThree()));
    EXPECT_EQ(announced, 0) << "not in a window";

    Stage stage;
    auto model = Pellora::RelinkViewModel::make({}, {}, EditorOriginalsMoment::beforeExport);
    auto* sheet = new RelinkSheetController(darkTheme(), model);
    auto* shown = new MatchedViewController(darkTheme(), MatchedViewController::Shown::scanningIn("Footage"), {});
    sheet->setContent(shown, RelinkSheetController::matchedWidth);
    stage.root->present(sheet, false);
    ui::test::drainAndDelete();
    // Presenting the sheet may announce something itself, so the count starts again and the 1
    // expected below belongs to `setShown` alone.
    announced = 0;
    shown->setShown(MatchedViewController::Shown::matchedBy(twoOfThree()));
    EXPECT_EQ(announced, 1);
    // The redrawn view is labelled with the summary's title, here “2 of 3 takes found in
    // “Footage””, so the announcement lands on the result.
    EXPECT_EQ(static_cast<ui::View*>(shown->view())->accessibilityLabel(), twoOfThree().title());
    stage.root->dismiss(false);
    delete screen;
    ui::test::drainAndDelete();
}

TEST(RelinkScreens, rowsReadAsOneElementAndFindOnce)
{
    int finds = 0;
    Pellora::MatchedRowView drive(darkTheme(), {"d", "Drone.mov", Kind::onDrive("Archive")}, [&] { ++finds; });
    EXPECT_EQ(drive.textLabel(), "Drone.mov, On “Archive”, which isn’t connected, 720p");
    // U+202E makes the text after it read right to left, so this name would show as “Droneexe.mov”
    // and hide its real ending. The label spells the mark out instead, and turns the line break in
    // the drive's name into a visible ␊.
    Pellora::MatchedRowView spoofed(darkTheme(), {"s", "Drone\u202Evom.exe", Kind::onDrive("Arch\nive")}, {});
    EXPECT_EQ(spoofed.textLabel(), "Drone[U+202E]vom.exe, On “Arch␊ive”, which isn’t connected, 720p");
    EXPECT_FALSE(drive.isAccessibilityElement()) << "its texts and its button are read apart";
    // No parent lays this row out, so the test gives it the height it asks for at that width.
    // Without a real size the button would have no proper place to be tapped.
    drive.resize(548, int(drive.sizeThatFits(QSizeF(548, 1000)).height()));
    drive.show();
    ui::test::drainAndDelete();
    tapButton(&drive, "Find…");
    EXPECT_EQ(finds, 1);
    EXPECT_GE(drive.sizeThatFits(QSizeF(548, 1000)).height(), 52);

    // With neither short side nor duration there is no detail text, and the label is the bare name
    // with no trailing comma.
    Pellora::MatchedRowView bare(darkTheme(), {"a", "A.mov", Kind::found(std::nullopt, std::nullopt)}, {});
    EXPECT_EQ(bare.textLabel(), "A.mov");
    EXPECT_GE(bare.sizeThatFits(QSizeF(548, 1000)).height(), 42);
    EXPECT_TRUE(buttonsIn(&bare).empty());
    Pellora::MatchedRowView noDetails(darkTheme(), {"f", "Old", Kind::noDetails()}, {});
    noDetails.show();
    EXPECT_TRUE(buttonsIn(&noDetails).empty()) << "no Find… without details";
}

// The relink model over fixed answers: A and B missing with facts; a walk finds A.
class OneFolderRelinker final : public Pellora::Relinking {
public:
    // Reads `kept` at the time of the call, so a `keep` during the flow or an assignment in a test
    // changes the next answer. Each missing id gets made-up facts: “A” becomes “A.mov” with 1 byte
    // and 3 seconds.
    Pellora::MissingOriginals missing(const std::vector<QString>& ids) override
    {
        Pellora::MissingOriginals answer;
        for (const QString& id : ids)
            if (!kept.contains(id))
                answer.findable.push_back({id, {.fileName = id + ".mov", .byteSize = 1, .durationSeconds = 3}});
        return answer;
    }
    // Matches clip “A” alone, by building a path below the chosen folder; no disk is read, so the
    // folder may be empty. The parameters are taken by value because a coroutine's frame then
    // holds its own copies, where references could dangle after the caller moves on.
    runtime::Task<Pellora::RelinkResult> relink(QUrl folder, std::vector<Pellora::WantedOriginal> wanted) override
    {
        // Noted before anything else, so the size of `folders` is the number of walks begun.
        folders.push_back(folder);
        Pellora::RelinkResult result{.folder = folder};
        for (const auto& take : wanted)
            if (take.clipId == "A")
                result.matched[take.clipId] = {QUrl::fromLocalFile(folder.toLocalFile() + "/A.mov"), take.facts};
        co_return result;
    }
    // Refuses any picked file, which is enough here because the flow tests pick folders and not
    // single files.
    runtime::Task<std::optional<Pellora::MatchedOriginal>> check(QUrl, QString) override { co_return std::nullopt; }
    // From here on `missing` leaves the matched ids out, as it would for originals that can be
    // reached.
    void keep(const Pellora::RelinkResult& result) override
    {
        for (const auto& [id, match] : result.matched)
            kept.insert(id);
    }
    QSet<QString> kept;
    std::vector<QUrl> folders;
};

class NoSides final : public Pellora::MovieShortSides {
public:
    // A fixed answer, so no movie has to exist at the path that `relink` made up.
    runtime::Task<std::int64_t> shortSide(QUrl) const override { co_return 1080; }
};

// Members are built in the order they are declared, and `prompt` is given `relinker` and
// `pickers`, so those two have to stay above it. Each test gets a new fixture and with it empty
// `RelinkChoices`, so a remembered 720p choice does not reach the next test.
struct RelinkFlow : ::testing::Test {
    Stage stage;
    std::shared_ptr<OneFolderRelinker> relinker = std::make_shared<OneFolderRelinker>();
    std::shared_ptr<Pellora::DocumentPickers> pickers = std::make_shared<Pellora::DocumentPickers>();
    std::shared_ptr<Pellora::RelinkPrompt> prompt = std::make_shared<Pellora::RelinkPrompt>(
        YDVideoEditor::EditorCloudCopyRemedy{YDVideoEditor::EditorCloudCopyRemedy::FindOriginals{"Find Original Files…"}},
        Pellora::RelinkPrompt::Dependencies{.relinker = relinker,
                                            .clips = {},
                                            .shortSides = std::make_shared<NoSides>(),
                                            .pickers = pickers,
                                            .choices = std::make_shared<Pellora::RelinkChoices>(),
                                            .theme = darkTheme()});
    // A real, empty directory for the panel to accept; it is removed together with the fixture.
    QTemporaryDir folder;

    // A native file dialog is drawn by the platform and not by Qt's widgets, so the tests could
    // not find it visible or close it. The attribute holds for the whole application.
    void SetUp() override { QApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }
    // Runs before the members are destroyed, so a sheet that a failed test left up is dismissed
    // while the stage and the prompt still exist.
    void TearDown() override
    {
        if (stage.root->presentedViewController())
            stage.root->dismiss(false);
        ui::test::drainAndDelete();
    }

    // Hands back a running task and does not wait for it: the caller has to keep the event loop
    // turning to get an answer. Without `over`, the stage's root is the host.
    runtime::TaskHandle<EditorOriginalsAnswer> ask(EditorOriginalsMoment moment = EditorOriginalsMoment::beforeExport,
                                                   ui::ViewController* over = nullptr)
    {
        auto self = prompt;
        // A QPointer turns null when its controller is deleted, so a host that goes away
        // mid-question is noticed instead of left dangling. The prompt is captured as a shared
        // pointer, which keeps it alive for as long as the task.
        QPointer<ui::ViewController> host = over ? over : stage.root;
        return runtime::spawnOnMain([self, moment, host]() { return self->findOriginals({"A", "B"}, moment, host); });
    }
    // Null when nothing is presented and also when something other than the relink sheet is. Look
    // it up again after each step, since the sheet can leave on a turn of the loop.
    RelinkSheetController* sheet() const { return dynamic_cast<RelinkSheetController*>(stage.root->presentedViewController()); }
    // The file panels made over the window, as the user meets them; the one on screen.
    static std::vector<QFileDialog*> panels()
    {
        // Hidden panels are collected too, so an empty list shows that none exists, not merely
        // that none is on screen.
        std::vector<QFileDialog*> found;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* panel = qobject_cast<QFileDialog*>(window))
                found.push_back(panel);
        return found;
    }
    // A panel that was closed but not yet deleted can still be listed, so visibility decides which
    // one the user meets. Null if there is none.
    static QFileDialog* shownPanel()
    {
        for (QFileDialog* panel : panels())
            if (panel->isVisible())
                return panel;
        return nullptr;
    }
    // Callers assert on the result before they use `sheet()`, which may still be null if the wait
    // ran out.
    bool waitForSheet() const { return runtime::test::runUntil([&] { return sheet() && sheet()->view()->isVisible(); }); }
};

TEST_F(RelinkFlow, aFolderArrivesAfterThePanelLeftAndTheSheetThenShows)
{
    // Coming from the note, the panel is the first thing shown; no prompt comes before it.
    auto answer = ask(EditorOriginalsMoment::fromExportNote);
    ASSERT_TRUE(runtime::test::runUntil([&] { return shownPanel() != nullptr; }));
    QFileDialog* panel = shownPanel();
    EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog) || QApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    panel->setDirectory(folder.path());
    // QFileDialog declares `accept` protected while QDialog's is public, hence the cast. The call
    // is virtual, so QFileDialog's own version still runs.
    static_cast<QDialog*>(panel)->accept();
    // Checked with no turn of the loop since `accept`: the walk must not begin inside that call.
    EXPECT_TRUE(relinker->folders.empty()) << "nothing before the panel has left";
    ASSERT_TRUE(waitForSheet());
    ASSERT_EQ(relinker->folders.size(), 1u);
    EXPECT_EQ(relinker->folders[0].toLocalFile(), folder.path());
    ASSERT_TRUE(runtime::test::runUntil([&] {
        // The sheet can be up while the walk still runs, so its content is read afresh on each try
        // until it holds a summary.
        auto* matched = dynamic_cast<MatchedViewController*>(sheet()->content());
        return matched && matched->shown().matched;
    }));
    ui::test::saveScreenshot(ui::test::render(&stage.window), "relink-flow-one-of-two");
    // The relinker found A and not B, and exporting is still offered: the answer is export even
    // with a take missing.
    tapButton(sheet()->view(), "Export");
    EXPECT_EQ(runtime::test::runUntilDone(answer), EditorOriginalsAnswer::export_);
    EXPECT_EQ(stage.root->presentedViewController(), nullptr);
}

// There is no prompt to go back to when the panel came straight from the note, so cancelling it
// ends the question without a walk.
TEST_F(RelinkFlow, cancellingThePanelFromTheNoteAnswersStayOnce)
{
    auto answer = ask(EditorOriginalsMoment::fromExportNote);
    ASSERT_TRUE(runtime::test::runUntil([&] { return shownPanel() != nullptr; }));
    shownPanel()->reject();
    EXPECT_EQ(runtime::test::runUntilDone(answer), EditorOriginalsAnswer::stay);
    EXPECT_TRUE(relinker->folders.empty());
}

TEST_F(RelinkFlow, everyWayOfClosingTheSheetAnswersStayOnce)
{
    struct Case {
        const char* name;
        std::function<void(RelinkSheetController&)> close;
    };
    const std::vector<Case> cases{
        {"Escape", [](RelinkSheetController& s) { ui::test::keyClick(s.view(), Qt::Key_Escape); }},
        {"close button", [](RelinkSheetController& s) { s.closeFromKey(); }},
        {"accessibility escape", [](RelinkSheetController& s) { EXPECT_TRUE(s.accessibilityPerformEscape()); }},
        {"dismissed by the system", [](RelinkSheetController& s) { s.dismiss(false); }},
    };
    // One prompt serves all the cases, so this also shows that a “stay” leaves nothing behind that
    // would keep the next question from showing its sheet.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto answer = ask();
        ASSERT_TRUE(waitForSheet());
        EXPECT_TRUE(dynamic_cast<Pellora::FindOriginalsViewController*>(sheet()->content()));
        EXPECT_TRUE(sheet()->isModalInPresentation());
        test.close(*sheet());
        EXPECT_EQ(runtime::test::runUntilDone(answer), EditorOriginalsAnswer::stay);
        // The answer can come before the sheet has left. A sheet still presented would make the
        // host busy, and the next case would get no sheet at all.
        ASSERT_TRUE(runtime::test::runUntil([&] { return !stage.root->presentedViewController(); }));
        ui::test::drainAndDelete();
    }
}

TEST_F(RelinkFlow, aPanelCancelledOverThePromptBringsBackAFreshPrompt)
{
    auto answer = ask();
    ASSERT_TRUE(waitForSheet());
    // Kept to compare addresses and nothing else: the first prompt may be deleted once it is
    // replaced, so do not dereference this later.
    ui::ViewController* first = sheet()->content();
    tapButton(sheet()->view(), "Choose Folder…");
    ASSERT_TRUE(runtime::test::runUntil([&] { return shownPanel() != nullptr; }));
    sheet()->closeFromKey(); // a panel is up: closing changes nothing
    shownPanel()->reject();
    ASSERT_TRUE(runtime::test::runUntil([&] { return sheet() && sheet()->content() != first; }));
    EXPECT_TRUE(dynamic_cast<Pellora::FindOriginalsViewController*>(sheet()->content()));
    EXPECT_EQ(sheet()->preferredContentSize().width(), RelinkSheetController::promptWidth);
    // Cancelling over the prompt leads back to the prompt and leaves the question open, unlike
    // cancelling a panel opened from the note.
    EXPECT_FALSE(answer.isFinished());
    sheet()->closeFromKey();
    EXPECT_EQ(runtime::test::runUntilDone(answer), EditorOriginalsAnswer::stay);
}

TEST_F(RelinkFlow, aClickOutsideTheSheetDoesNothing)
{
    auto answer = ask();
    ASSERT_TRUE(waitForSheet());
    ui::test::tap(&stage.window, QPointF(8, 8));
    // Gives a dismissal caused by the tap time to happen; checked at once, the sheet would still
    // look present.
    ui::test::drainAndDelete();
    EXPECT_FALSE(answer.isFinished());
    EXPECT_NE(sheet(), nullptr);
    sheet()->closeFromKey();
    EXPECT_EQ(runtime::test::runUntilDone(answer), EditorOriginalsAnswer::stay);
}

TEST_F(RelinkFlow, aBusyHostGetsNoSheetAndTheAnswerIsStay)
{
    // Occupies the root with another controller, so there is no free place to present the sheet.
    // The question must still end, and be logged once.
    stage.root->present(new ui::ViewController(), false);
    LogCapture log;
    auto answer = ask();
    EXPECT_EQ(runtime::test::runUntilDone(answer), EditorOriginalsAnswer::stay);
    EXPECT_EQ(LogCapture::count("relink_sheet_not_shown"), 1);
}

TEST_F(RelinkFlow, aHostGoneWhileAPanelIsExpectedStillAnswersStay)
{
    auto* host = new ui::ViewController();
    auto answer = ask(EditorOriginalsMoment::fromExportNote, host); // a host that is never on screen
    // The task's QPointer to the host is null from here on. No panel can report back, so the flow
    // has to reach its answer by itself.
    delete host;
    EXPECT_EQ(runtime::test::runUntilDone(answer), EditorOriginalsAnswer::stay);
}

TEST_F(RelinkFlow, nothingMissingAnswersExportWithoutASheetAnd720pIsRemembered)
{
    relinker->kept = {"A", "B"};
    EXPECT_EQ(runtime::test::runUntilDone(ask()), EditorOriginalsAnswer::export_);
    EXPECT_EQ(stage.root->presentedViewController(), nullptr);
    EXPECT_FALSE(prompt->isFindable("A"));
    // The ids become missing again, and `isFindable` says so at once: it goes by what the relinker
    // answers now, not by an earlier result.
    relinker->kept.clear();
    EXPECT_TRUE(prompt->isFindable("A"));

    auto first = ask();
    ASSERT_TRUE(waitForSheet());
    tapButton(sheet()->view(), "Export at 720p");
    EXPECT_EQ(runtime::test::runUntilDone(first), EditorOriginalsAnswer::export_);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !stage.root->presentedViewController(); }));
    // A and B are still missing here, so only the remembered 720p choice explains an answer
    // without a sheet.
    EXPECT_EQ(runtime::test::runUntilDone(ask()), EditorOriginalsAnswer::export_);
    EXPECT_EQ(stage.root->presentedViewController(), nullptr);
}

TEST_F(RelinkFlow, aBusyHostGetsNoPanel)
{
    stage.root->present(new ui::ViewController(), false);
    const std::optional<QUrl> picked =
        runtime::test::runTask([&]() { return pickers->pickFolder(stage.root); });
    EXPECT_EQ(picked, std::nullopt);
    EXPECT_TRUE(panels().empty()) << "no panel opened";
}

TEST(RelinkAssembly, offersFindOriginalFilesAndAsksTheBookmarksStore)
{
    class AwayOnArchive final : public Pellora::OriginalBookmarking {
    public:
        void adopt(const QUrl&, const DAVuvuvoziz::OriginalFacts&, const QString&) override {}
        // Knows a single clip, “away”, on a drive that is not connected; any other id was not
        // kept.
        Pellora::OriginalReach reach(const QString& clipId) override
        {
            return clipId == "away" ? Pellora::OriginalReach::driveNotConnected("Archive") : Pellora::OriginalReach::notKept();
        }
    };
    const auto prompt = Pellora::makeRelinkPrompt(nullptr, std::make_shared<AwayOnArchive>());
    EXPECT_EQ(prompt->remedy(), (YDVideoEditor::EditorCloudCopyRemedy{
                                    YDVideoEditor::EditorCloudCopyRemedy::FindOriginals{"Find Original Files…"}}));
    // The drive alone makes this clip findable, although `adopt` stored nothing. An id that is
    // neither on a drive nor has facts is not.
    EXPECT_TRUE(prompt->isFindable("away"));
    EXPECT_FALSE(prompt->isFindable("unknown")) << "no facts to search by";
}

} // namespace
