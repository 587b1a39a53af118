// The feedback form as the factory builds it, presented in a window and used through the
// real hit test: the note's limit, the card's rows, the send's locks and the thank-you
// view; with pictures of each state in the application's light and dark looks.
#include "PelloraCore/testing/FakeFeedbackAPI.h"
#include "PelloraUI/testing/KitLayout.h"
#include "Pellora/feedback/FeedbackFactory.h"
#include "Pellora/feedback/FeedbackScreenshotRow.h"
#include "Pellora/feedback/FeedbackViewController.h"
#include "Pellora/tests/feedback/FeedbackScreenFixture.h"
#include "PelloraUI/lists/PelloraGroupView.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraFootnote.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/forms/ScriptsTextView.h"
#include "platform/runtime/Continuation.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QPainter>

using namespace Pellora;
using PelloraUI::PelloraHaptic;
namespace Schemas = PelloraAPIContract::Components::Schemas;

namespace {

// Drives the feedback form from its opening to the thank-you view. Each test builds the sheet with
// openForm, acts on it by taps, keys or a direct change of the view model's state, settles so that
// the views catch up, and then reads model and widgets. The fake API holds each send: a test waits
// until one has arrived, can look at the locked form, and then resumes it and waits for the sent
// state. Pictures are saved along the way. The picture painted here is 1200 by 800, and the marks
// in the tests use its pixel coordinates.
QImage editorPicture()
{
    QImage image(1200, 800, QImage::Format_RGB32);
    image.fill(QColor(0x1c, 0x1d, 0x22));
    QPainter painter(&image);
    // Covers x 380 to 820 and y 40 to 600, so the circle the tests draw from (420, 60) to (780,
    // 580) lies inside it.
    painter.fillRect(QRect(380, 40, 440, 560), QColor(0x64, 0x8c, 0xc8));
    painter.fillRect(QRect(40, 640, 1120, 120), QColor(0x3a, 0x3d, 0x46));
    return image;
}

class FeedbackFormTest : public Pellora::testing::FeedbackScreenFixture {
protected:
    // Builds the form as the application does, through the factory, and presents it from the host.
    // Without an edit or a picture, the card has no row for that part. A test that opens several
    // forms tears the last one down first.
    void openForm(std::optional<FeedbackEdit> edit, std::optional<QImage> picture,
                  YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light)
    {
        open(look, QSize(720, 900));
        // The version and build are fixed values, so the form does not depend on the machine that
        // runs the test.
        FeedbackFactory factory{{.api = api, .device = {.appVersion = "0.4.0", .buildNumber = "41"}, .theme = *theme}};
        sheet = factory.make(std::move(edit), std::move(picture), PickedScreenshot::Source::editor);
        host->present(sheet, false);
        // The factory returns the navigation controller around the form, so the form is reached as
        // its top controller. The dynamic cast gives null for any other controller, which the
        // assertion below catches.
        form = dynamic_cast<FeedbackViewController*>(static_cast<ui::NavigationController*>(sheet)->topViewController());
        ASSERT_TRUE(form);
        settle();
    }
    void tapControl(QWidget* control)
    {
        ui::test::tap(control, QRectF(control->rect()).center());
        settle(2);
    }

    std::shared_ptr<PelloraCore::testing::FakeFeedbackAPI> api = [] {
        auto made = std::make_shared<PelloraCore::testing::FakeFeedbackAPI>();
        // Makes a send wait in the fake until the test resumes it. Without this the sending state
        // could pass before a test had looked at it.
        made->holdsSends = true;
        return made;
    }();
    // This and the form pointer refer to the latest openForm; the next call replaces both.
    ui::ViewController* sheet = nullptr;
    FeedbackViewController* form = nullptr;
};

// The position is in seconds and is shown with its fraction cut off: 65.9 becomes 1:05, where
// rounding would give 1:06.
const FeedbackEdit introEdit{"2b1f0c3e-7a4d-4e59-9c1a-0d8e6f5b4a32", "Intro", 3, 65.9};

TEST_F(FeedbackFormTest, TheSheetIsDarkAtTheLargeDetentAndFocusesTheNoteOnce)
{
    openForm(std::nullopt, std::nullopt);
    EXPECT_EQ(sheet->modalPresentationStyle(), ui::ModalPresentationStyle::pageSheet);
    ASSERT_TRUE(sheet->sheetPresentationController());
    ASSERT_EQ(sheet->sheetPresentationController()->detents().size(), 1u);
    // Detents are compared by identifier; with the count above this means large is the only height
    // on offer.
    EXPECT_EQ(sheet->sheetPresentationController()->detents().front().identifier,
              ui::SheetPresentationController::Detent::large().identifier);
    EXPECT_TRUE(sheet->sheetPresentationController()->prefersGrabberVisible());
    // The form was opened in the light look, so the dark style comes from the sheet and not from
    // the application.
    EXPECT_EQ(ui::traitCollection(form->view()).userInterfaceStyle, ui::UserInterfaceStyle::dark);
    EXPECT_TRUE(form->note()->isFirstResponder());
    EXPECT_FALSE(form->sendButton()->isEnabled()) << "no note yet";

    // No edit, no screenshot: the card is the Add a screenshot row alone.
    EXPECT_EQ(form->card()->lead(), nullptr);
    ASSERT_EQ(form->card()->rows().size(), 1u);
    EXPECT_EQ(form->card()->rows().front().title, QStringLiteral("Add a screenshot"));
    shoot(QStringLiteral("form-empty-light"));

    // A second appearance does not move the focus.
    form->note()->textView()->clearFocus();
    // The first appearance came with openForm and gave the note the focus. The focus was then
    // cleared by hand, so it would be back if this call set it again.
    static_cast<ui::ViewController*>(form)->viewDidAppear(false);
    EXPECT_FALSE(form->note()->isFirstResponder());
}

TEST_F(FeedbackFormTest, TheNoteHoldsFourThousandUnitsAndRefusesALongerPasteWhole)
{
    openForm(std::nullopt, std::nullopt, YDDesignSystem::AppTheme::dark);
    shoot(QStringLiteral("form-empty-dark"));
    QPlainTextEdit* editor = form->note()->textView();
    editor->setFocus();
    // Leaves room for exactly two more units: 3998 + 2 = 4000.
    editor->insertPlainText(QString(3998, QLatin1Char('a')));
    settle(1);
    EXPECT_EQ(form->viewModel().state().note.size(), 3998);

    // An emoji counts two units: it fills the note to the brim.
    editor->insertPlainText(QStringLiteral("😀"));
    settle(1);
    EXPECT_EQ(form->viewModel().state().note.size(), 4000);
    // The note is full, so this key would make 4001 units and must change neither the model nor
    // the text view.
    ui::test::keyClick(editor, Qt::Key_B, QStringLiteral("b"));
    settle(1);
    EXPECT_EQ(form->viewModel().state().note.size(), 4000) << "one more is refused";
    EXPECT_EQ(editor->toPlainText().size(), 4000);

    // Make room for three, then paste five: nothing of it goes in.
    editor->setPlainText(QString(3997, QLatin1Char('a')));
    settle(1);
    const QString before = form->viewModel().state().note;
    EXPECT_EQ(before.size(), 3997);
    // Setting the text put the cursor at the start; moving it makes this a paste at the end.
    editor->moveCursor(QTextCursor::End);
    // 3997 + 5 = 4002 is over the limit. The text must stay at 3997: a paste cut to fit would have
    // left 4000.
    editor->insertPlainText(QStringLiteral("12345"));
    settle(1);
    EXPECT_EQ(editor->toPlainText(), before);
    EXPECT_EQ(form->viewModel().state().note, before);
    // A refused paste leaves a valid note, so Send stays available.
    EXPECT_TRUE(form->sendButton()->isEnabled());

    // Only spaces: Send looks disabled.
    editor->setPlainText(QStringLiteral("   \n  "));
    settle(1);
    EXPECT_FALSE(form->sendButton()->isEnabled());
}

TEST_F(FeedbackFormTest, TheCardShowsTheScreenshotAndTheEditAndRemovingBringsTheAddRowBack)
{
    openForm(introEdit, editorPicture());
    // The screenshot row is the card's lead and is not counted among its rows, so the one row left
    // is the edit's.
    EXPECT_EQ(form->card()->lead(), form->screenshotRow());
    ASSERT_EQ(form->card()->rows().size(), 1u);
    EXPECT_EQ(form->card()->rows().front().title, QStringLiteral("Attach this edit"));
    EXPECT_EQ(form->card()->rows().front().subtitle, QStringLiteral("Intro · version 3 · at 1:05"));
    // An edit passed to the form is attached from the start; the user has to switch it off.
    EXPECT_TRUE(form->viewModel().state().attachesEdit);
    EXPECT_EQ(form->screenshotRow()->source()->text(), QStringLiteral("Of the editor, just now"));

    // Marks drawn in the thumbnail and named in the source line.
    form->viewModel().mutate([](FeedbackViewModel::State& state) {
        state.screenshot->marks = {FeedbackMark{FeedbackMark::Tool::circle, FeedbackMark::Ink::red, {{420, 60}, {780, 580}}},
                                   FeedbackMark{FeedbackMark::Tool::arrow, FeedbackMark::Ink::yellow, {{200, 500}, {380, 300}}}};
        // The note is changed in the model while the text view still has the focus, which sets up
        // the check below that the view keeps its own text.
        state.note = QStringLiteral("The captions jump when I trim the intro.");
    });
    settle();
    EXPECT_EQ(form->screenshotRow()->source()->text(), QStringLiteral("Of the editor, just now · marked up"));
    const QImage thumbnail = form->screenshotRow()->thumbnail()->image();
    // The circle runs from x 420 to 780, so its top is at x (420 + 780) / 2 = 600 and y 60. The
    // picture would be its own blue there if the marks were not painted into it.
    EXPECT_EQ(thumbnail.pixelColor(600, 60), QColor(0xFF, 0x3B, 0x30)) << "the circle's top, drawn in";
    EXPECT_TRUE(form->note()->text().isEmpty()) << "a state that comes while the user types leaves the note alone";
    // Once the focus is gone, the next state change may write the model's note into the view; the
    // two sentences then arrive together.
    form->note()->textView()->clearFocus();
    form->viewModel().mutate([](FeedbackViewModel::State& state) { state.note += QStringLiteral(" Every time."); });
    settle();
    EXPECT_EQ(form->note()->text(), QStringLiteral("The captions jump when I trim the intro. Every time."));
    shoot(QStringLiteral("form-screenshot-light"));

    tapControl(form->screenshotRow()->removeButton());
    EXPECT_FALSE(form->viewModel().state().screenshot);
    EXPECT_EQ(form->card()->lead(), nullptr);
    // With the screenshot gone the add row returns in front of the edit's row, so there are two
    // rows and no lead.
    ASSERT_EQ(form->card()->rows().size(), 2u);
    EXPECT_EQ(form->card()->rows().front().title, QStringLiteral("Add a screenshot"));
    EXPECT_TRUE(form->screenshotRow()->parent()) << "the row stays the form's";

    // The switch writes the model.
    form->card()->rows().back().trailing.changed(false);
    settle();
    EXPECT_FALSE(form->viewModel().state().attachesEdit);

    // A screenshot and no edit: the card holds only the screenshot row.
    form->viewModel().mutate([](FeedbackViewModel::State& state) {
        // The same form gets a screenshot again, after its row was taken off the card. The row
        // must come back as the lead, which is why the form keeps it when it is removed.
        state.screenshot = PickedScreenshot{editorPicture(), PickedScreenshot::Source::window, {}};
    });
    settle();
    EXPECT_EQ(form->card()->lead(), form->screenshotRow());
}

TEST_F(FeedbackFormTest, ASendLocksTheFormThenTheThanksFadeInWithTheCelebrateHaptic)
{
    openForm(introEdit, editorPicture(), YDDesignSystem::AppTheme::dark);
    form->viewModel().mutate([](FeedbackViewModel::State& state) {
        state.note = QStringLiteral("Export stalls at 90%.");
        state.screenshot->marks = {FeedbackMark{FeedbackMark::Tool::circle, FeedbackMark::Ink::red, {{420, 60}, {780, 580}}}};
    });
    settle();
    shoot(QStringLiteral("form-screenshot-dark"));

    std::vector<ui::PostedAccessibilityNotification> notices;
    // Subscribed before the send, so that the notice posted when the thanks appear is caught. The
    // token is held to the end of the test.
    auto token = ui::accessibilityNotifications().sink(
        [&notices](const ui::PostedAccessibilityNotification& notice) { notices.push_back(notice); });
    tapControl(form->sendButton());
    // The send runs asynchronously, so the test waits for the request to reach the fake before it
    // looks at the locked form.
    ASSERT_TRUE(runtime::test::runUntil([&] { return api->sent.size() == 1; }));
    settle();
    EXPECT_TRUE(form->sendButton()->isLoading());
    EXPECT_TRUE(form->sendButton()->isEnabled()) << "it looks enabled while it sends";
    EXPECT_TRUE(sheet->isModalInPresentation()) << "the sheet cannot be swiped away";
    EXPECT_FALSE(form->closeItem()->isEnabled);
    EXPECT_TRUE(form->note()->textView()->isReadOnly());
    shoot(QStringLiteral("form-sending-dark"));

    // Remove during a send does nothing.
    tapControl(form->screenshotRow()->removeButton());
    EXPECT_TRUE(form->viewModel().state().screenshot);

    // Lets the held send finish. Until here the form stayed in its sending state, however long the
    // checks above took.
    api->waiting.front().resume();
    ASSERT_TRUE(runtime::test::runUntil([&] { return form->viewModel().state().isSent; }));
    settle();
    // The form swaps its content in place: the thanks and Done appear, Send and the scrolled
    // content hide, the bar loses its title and Close, and the sheet may be swiped away again.
    EXPECT_FALSE(form->sent()->isHidden());
    EXPECT_FALSE(form->doneButton()->isHidden());
    EXPECT_TRUE(form->sendButton()->isHidden());
    EXPECT_TRUE(form->scroll()->isHidden());
    EXPECT_TRUE(form->navigationItem().rightBarButtonItems.empty()) << "no Close";
    EXPECT_TRUE(form->navigationItem().title.isEmpty());
    EXPECT_FALSE(sheet->isModalInPresentation());
    EXPECT_FALSE(form->note()->isFirstResponder()) << "the keyboard is gone";
    EXPECT_EQ(lastHaptic(), PelloraHaptic::celebrate);
    const auto fades = ui::test::recordingAnimator().withLabel(QStringLiteral("sent"));
    // Exactly one animation carries this label, so the thanks fade in once even if the state is
    // rendered more than once.
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_DOUBLE_EQ(fades.front().duration, 0.25);
    // The view must end fully opaque; one that faded from 0 and stopped early would be there but
    // hard to see.
    EXPECT_DOUBLE_EQ(form->sent()->alpha(), 1.0);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back().kind, ui::AccessibilityNotification::screenChanged);
    // The last notice names the title, so a screen reader goes on from the thanks and not from a
    // control that has just been hidden.
    EXPECT_EQ(notices.back().element, form->sentTitle());
    EXPECT_EQ(form->sentTitle()->text(), QStringLiteral("Thanks, it’s with the team"));
    shoot(QStringLiteral("form-sent-dark"));

    tapControl(form->doneButton());
    settle();
    EXPECT_EQ(host->presentedViewController(), nullptr) << "Done closes the form";
}

// Sent by keys alone: Return, which pressed Send, presses Done on the thanks.
TEST_F(FeedbackFormTest, ReturnOnTheThanksIsDone)
{
    openForm(std::nullopt, std::nullopt);
    // The note has the focus, so its view stays empty; the model's text is what enables Send.
    form->viewModel().mutate([](FeedbackViewModel::State& state) { state.note = QStringLiteral("Captions lag."); });
    settle();
    ASSERT_TRUE(form->note()->textView()->hasFocus());
    // At most eight Tabs are tried, so a broken focus chain ends in the failed assertion below and
    // not in an endless loop.
    for (int tab = 0; tab < 8 && !form->sendButton()->hasFocus(); ++tab) {
        ui::test::typeKey(window.get(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        settle();
    }
    ASSERT_TRUE(form->sendButton()->hasFocus()) << "Tab goes from the note on to Send";
    // The Tab key carries a tab character as its text. An unchanged note shows that it moved the
    // focus and was not typed.
    EXPECT_EQ(form->viewModel().state().note, QStringLiteral("Captions lag."));
    ui::test::typeKey(window.get(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return api->sent.size() == 1; }));
    api->waiting.front().resume();
    ASSERT_TRUE(runtime::test::runUntil([&] { return form->viewModel().state().isSent; }));
    settle();
    // No tap or Tab comes before this key: once Send is hidden, Return has to reach Done without
    // any help from the user.
    ui::test::typeKey(window.get(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    settle();
    EXPECT_EQ(host->presentedViewController(), nullptr) << "Return on the thanks closes the form";
}

// The form holds at every text size: with the screenshot and the edit attached, and
// once sent; nothing is cut, runs out of its parent or lies over its neighbour. Each is
// kept as a picture under TOVO_SCREENSHOT_DIR.
TEST_F(FeedbackFormTest, TheFormHoldsAtEachTextSize)
{
    for (const auto& look : ui::test::walkedLooks()) {
        SCOPED_TRACE(look.name);
        // Set before the form is opened, so its views are built and laid out in this look.
        ui::test::useLook(look);
        openForm(introEdit, editorPicture(), look.dark ? YDDesignSystem::AppTheme::dark : YDDesignSystem::AppTheme::light);
        form->viewModel().mutate([](FeedbackViewModel::State& state) { state.note = QStringLiteral("Love the new captions."); });
        settle();
        // Used for both faces: it settles first, so the layout is measured at rest, then reports
        // every fault with the face's name and saves the picture.
        const auto walk = [&](const char* face) {
            settle();
            const QStringList faults = PelloraUI::testing::kitLayoutFaults(window.get());
            EXPECT_TRUE(faults.isEmpty()) << face << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
            ui::test::saveScreenshot(ui::test::render(window.get()), QStringLiteral("feedback-%1-%2").arg(face, look.name));
        };
        walk("form");
        tapControl(form->sendButton());
        ASSERT_TRUE(runtime::test::runUntil([&] { return api->sent.size() == 1; }));
        api->waiting.front().resume();
        ASSERT_TRUE(runtime::test::runUntil([&] { return form->viewModel().state().isSent; }));
        walk("sent");
        // The fake belongs to the fixture and outlives each form. Left uncleared, the next round
        // would count two sends and resume the old one.
        api->sent.clear();
        api->waiting.clear();
        // Closes this round's window before the next opens. The test framework calls TearDown
        // again after the body, so it has to stand being called twice.
        TearDown();
    }
}

TEST_F(FeedbackFormTest, SendingAndSentInTheLightLook)
{
    openForm(std::nullopt, editorPicture());
    form->viewModel().mutate([](FeedbackViewModel::State& state) { state.note = QStringLiteral("Love the new captions."); });
    settle();
    tapControl(form->sendButton());
    ASSERT_TRUE(runtime::test::runUntil([&] { return api->sent.size() == 1; }));
    settle();
    shoot(QStringLiteral("form-sending-light"));
    // Looks at the request itself: a form opened without an edit must send none, even though a
    // screenshot goes along.
    EXPECT_FALSE(api->sent.front().edit) << "no edit to attach";
    api->waiting.front().resume();
    ASSERT_TRUE(runtime::test::runUntil([&] { return form->viewModel().state().isSent; }));
    shoot(QStringLiteral("form-sent-light"));
}

} // namespace

// The footnote says what else goes with the note; only a form opened over an edit (from
// the editor) says the edit stays as it is, not one opened from Settings or the menu.
TEST_F(FeedbackFormTest, TheFootnoteSpeaksOfAnEditOnlyWhenThereIsOne)
{
    // The sentence common to both cases. The comparison is of the whole text, so without an edit
    // nothing may follow it.
    const QString sent = QStringLiteral("We also get your build number and Mac model, so we can find the problem.");
    // Each round opens a fresh form and tears it down, since the edit is given only when the form
    // is built.
    for (const bool withEdit : {false, true}) {
        openForm(withEdit ? std::optional(introEdit) : std::nullopt, std::nullopt);
        EXPECT_EQ(form->footnote()->label()->text(), withEdit ? sent + QStringLiteral(" Your edit stays as it is.") : sent);
        TearDown();
    }
}

// Every control a screen reader reaches on the feedback form has a name, with and
// without a picture and an edit.
TEST_F(FeedbackFormTest, EveryControlHasAName)
{
    for (const bool attached : {false, true}) {
        SCOPED_TRACE(attached ? "with a picture and an edit" : "bare");
        // Both extras go together: the bare form has only the add row, while the full one also
        // brings in the screenshot row with its remove button and the edit's switch.
        openForm(attached ? std::optional(introEdit) : std::nullopt,
                 attached ? std::optional(QImage(640, 400, QImage::Format_RGB32)) : std::nullopt);
        // Searches the whole window and gives a list, so one failure shows all the unnamed
        // controls at once.
        const QStringList unnamed = ui::test::unnamedControls(window.get());
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
        TearDown();
    }
}
