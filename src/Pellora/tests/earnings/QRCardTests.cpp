// The QR card, saving it, handing it to Stories and the sheet that does both: the drawn
// card read back by a QR reader, its texts, where a saved card lands and what a refusal
// says, the clipboard item's life on a manual clock, and the sheet's buttons and toasts;
// with pictures of the card and the sheet.
#include "Pellora/earnings/EarningsPhotoLibrary.h"
#include "Pellora/earnings/EarningsQRCardView.h"
#include "Pellora/earnings/EarningsQRSheetViewController.h"
#include "Pellora/earnings/EarningsQRSheetViewModel.h"
#include "Pellora/earnings/SystemInstagramStoriesHandOff.h"
#include "Pellora/earnings/model/EarningsWording.h"
#include "Pellora/tests/earnings/EarningsScreenFixture.h"

#include "PelloraUI/sheets/PelloraToast.h"
#include "platform/runtime/Continuation.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace Pellora;
using Notice = EarningsQRSheetViewModel::Notice;

namespace {

const QString domain = QStringLiteral("tovo.ai");

// A plain blue square made in memory, so the card can be drawn without loading an icon from
// anywhere.
QImage icon()
{
    QImage made(90, 90, QImage::Format_ARGB32);
    made.fill(QColor(0x2f, 0x6b, 0xff));
    return made;
}

TEST(QRCard, IsAnOpaqueDarkPictureThatScansToTheLink)
{
    // Sets the light appearance first. The corner pixel checked below must still be dark, which
    // shows that the card's colours do not follow the system.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.darkAppearance = false; });
    const QImage card = EarningsQRCardView::renderImage(QStringLiteral("MAYA"), 20, icon(), domain);
    EXPECT_EQ(card.size(), QSize(1080, 1920));
    EXPECT_FALSE(card.hasAlphaChannel());
    EXPECT_LT(QColor(card.pixel(5, 5)).lightness(), 60) << "dark under the light appearance";

    // Comes after the checks of size, opacity and darkness, so those run on machines without the
    // reader too; only the scan is skipped there.
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("card.png"));
    ASSERT_TRUE(card.save(path, "PNG"));
    QProcess reader;
    // With --raw the tool prints the text alone, without the kind of code in front, and trimmed()
    // takes off the line break at its end.
    reader.start(zbar, {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
    ASSERT_TRUE(reader.waitForFinished(20000));
    // The code holds the whole link with its scheme, while the text printed on the card is the
    // short "tovo.ai/r/MAYA".
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), QStringLiteral("https://tovo.ai/r/MAYA"));
}

// The card draws its code apart, at the picture's own pixels: the picture must match the
// whole card drawn scaled, as the view tree alone would draw it, code in place.
TEST(QRCard, TheCodeDrawnAtPixelsMatchesTheCardDrawnScaled)
{
    EarningsQRCardView card(EarningsQRCardView::cardTheme(), icon(), domain);
    card.show(QStringLiteral("MAYA"), 20);
    // The card is in no window, so nothing lays it out by itself. Without this the code's position
    // and size, read further down, would not be final.
    card.layoutIfNeeded();
    QImage scaled(EarningsQRCardView::size * EarningsQRCardView::scale, QImage::Format_RGB32);
    // The drawing below leaves out the card's own background, so the image is first filled with
    // the colour in the corner of the finished picture. Otherwise nearly every pixel around the
    // texts would count as different.
    scaled.fill(EarningsQRCardView::renderImage(QStringLiteral("MAYA"), 20, icon(), domain).pixel(0, 0));
    {
        // The painter lives in a block of its own so that it has finished with the image before
        // the pixels are read.
        QPainter painter(&scaled);
        painter.setRenderHint(QPainter::Antialiasing);
        // The views draw in their own units and the painter enlarges them, so a point at 10 lands
        // on pixel 10 times the scale.
        painter.scale(EarningsQRCardView::scale, EarningsQRCardView::scale);
        card.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    const QImage drawn = EarningsQRCardView::renderImage(QStringLiteral("MAYA"), 20, icon(), domain);
    ASSERT_EQ(drawn.size(), scaled.size());
    // The code's frame is in the card's units; multiplied by the scale it gives the area in
    // picture pixels that the limit below is based on.
    const QRect code(card.code()->pos() * EarningsQRCardView::scale, card.code()->size() * EarningsQRCardView::scale);
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            // The three channel differences are added up, from 0 to 765. The limit of 96 is an
            // average of 32 a channel: a softened edge may stay under it, while black in place of
            // white gives 765.
            const QColor a(drawn.pixel(x, y)), b(scaled.pixel(x, y));
            // Edges may round a little differently; a misplaced or resized code does not.
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 96)
                ++differing;
        }
    // Differences are counted over the whole picture but limited by the size of the code, to half
    // a percent of its area. A code of 600 by 600 pixels has 360000, so fewer than 1800 could
    // differ. Modules shifted out of place would pass that quickly.
    EXPECT_LT(differing, code.width() * code.height() / 200) << "of " << code.width() * code.height() << " code pixels";
}

TEST(QRCard, TextsFollowTheBonus)
{
    // A bonus of zero or less is never printed: -5 gives the same texts as 0, not "+-5% credits".
    const struct {
        std::int64_t bonus;
        QString headline;
        QString subline;
    } cases[] = {
        {20, "Tovo like me.\n+20% credits.", "Join with my code for 20% more credits your first month."},
        {0, "Tovo like me.\nMade with Tovo AI.", "I edit all my videos in Tovo AI."},
        {-5, "Tovo like me.\nMade with Tovo AI.", "I edit all my videos in Tovo AI."},
    };
    for (const auto& c : cases) {
        EarningsQRCardView card(EarningsQRCardView::cardTheme(), icon(), domain);
        card.show(QStringLiteral("MAYA"), c.bonus);
        EXPECT_EQ(card.headline()->text(), c.headline);
        EXPECT_EQ(card.subline()->text(), c.subline);
        EXPECT_EQ(card.codeLabel()->text(), "MAYA");
        EXPECT_EQ(card.link()->text(), "tovo.ai/r/MAYA");
    }
    // A long code stays on one line, shrinking down to half its size.
    EarningsQRCardView card(EarningsQRCardView::cardTheme(), icon(), domain);
    // Twenty letters against the four of the cases above, enough to put the shrinking to work.
    card.show(QStringLiteral("ABCDEFGHIJKLMNOPQRST"), 20);
    card.layoutIfNeeded();
    EXPECT_EQ(card.codeLabel()->numberOfLines(), 1);
    EXPECT_EQ(card.codeLabel()->minimumScaleFactor(), 0.5);
    // One line high, with a unit allowed for rounding; a code wrapped onto a second line would be
    // about twice that.
    EXPECT_LE(card.codeLabel()->height(), card.codeLabel()->lineHeight() + 1);
}

class PicturesFolderTest : public ::testing::Test {
protected:
    QTemporaryDir pictures;
    // A subfolder that does not exist when a test starts. Writing a card is expected to create it,
    // and the tests of refusal put something in its way first.
    QString folder() const { return QDir(pictures.path()).filePath(EarningsPhotoLibrary::folderName); }
};

TEST_F(PicturesFolderTest, ACardGetsTheFirstFreeNameAndNeverReplacesOne)
{
    // Not a real picture: the bytes are stored as given, which lets the test see by content which
    // file is which.
    const QByteArray png("\x89PNG-first");
    EXPECT_EQ(QFileInfo(EarningsPhotoLibrary::write(folder(), "MAYA", png)).fileName(), "Tovo AI QR card MAYA.png");
    EXPECT_EQ(QFileInfo(EarningsPhotoLibrary::write(folder(), "MAYA", "second")).fileName(), "Tovo AI QR card MAYA 2.png");
    EXPECT_EQ(QFileInfo(EarningsPhotoLibrary::write(folder(), "MAYA", "third")).fileName(), "Tovo AI QR card MAYA 3.png");
    // Reads the first file again after two more saves under the same code, to show that they went
    // beside it and did not write over it.
    QFile first(QDir(folder()).filePath("Tovo AI QR card MAYA.png"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), png);
    // Hidden files are listed too, so a leftover part file would be counted even if its name began
    // with a dot.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no part file is left";

    // A code from the service with anything else in it cannot name a file elsewhere.
    EarningsPhotoLibrary library(pictures.path(), QStringLiteral("../ma/ya"));
    // The library reduces the code "../ma/ya" to its letters in capitals, MAYA. Its file therefore
    // joins the three above in the same folder and takes the next free name, the one ending in 4.
    bool done = false;
    runtime::spawnOnMain([&]() -> runtime::Task<void> {
        co_await library.save("x");
        // Reached only when save() has returned without throwing, so the wait below covers both
        // the end of the save and its success.
        done = true;
    });
    ASSERT_TRUE(runtime::test::runUntil([&] { return done; }));
    EXPECT_TRUE(QFile::exists(QDir(folder()).filePath("Tovo AI QR card MAYA 4.png")));
}

// A folder that cannot be made (a file stands in its place) or written (read-only, where
// the user is not the superuser, who writes anywhere) is refused as not allowed.
TEST_F(PicturesFolderTest, AFolderThatCannotBeMadeOrWrittenIsNotAllowed)
{
    // Each blocker makes the folder unusable in its own way and expects to find nothing at that
    // path; the loop clears it before every run.
    std::vector<std::function<void()>> blockers{[this] {
        QFile inTheWay(folder());
        ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    }};
    if (::geteuid() != 0)
        blockers.push_back([this] {
            ASSERT_TRUE(QDir().mkpath(folder()));
            // 0555 lets everyone read and enter the folder but nobody write in it: the folder is
            // there, yet no file can be created inside.
            ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0555), 0);
        });
    for (const auto& block : blockers) {
        // Clears what the blocker before left, whether a file or a folder. The folder is made
        // writable again before it is removed, since entries cannot be deleted from one that is
        // read-only.
        QFile::remove(folder());
        ::chmod(QFile::encodeName(folder()).constData(), 0755);
        QDir(folder()).removeRecursively();
        block();
        // Stays empty if the write goes through, and an empty value does not equal notAllowed, so
        // a save that should have been refused fails the test.
        std::optional<EarningsPhotoSaveFailure> failed;
        try {
            EarningsPhotoLibrary::write(folder(), "MAYA", "png");
        } catch (EarningsPhotoSaveFailure failure) {
            failed = failure;
        }
        EXPECT_EQ(failed, EarningsPhotoSaveFailure::notAllowed);
    }
    ::chmod(QFile::encodeName(folder()).constData(), 0755);
}

TEST(StoriesHandOff, TheLinkNamesThisApplicationAndTheItemExpires)
{
    SystemInstagramStoriesHandOff system;
    ASSERT_TRUE(system.storiesURL());
    EXPECT_EQ(system.storiesURL()->toString(), "instagram-stories://share?source_application=com.yarrowdune.vovuzu");
    // Without an application id there is no link at all, rather than one with an empty source.
    EXPECT_FALSE(InstagramStoriesHandOff::storiesURLFor({}));
    EXPECT_FALSE(SystemInstagramStoriesHandOff::canOpenStories());

    // Time on this clock moves only through advance(), so the 300 seconds of expiry pass without
    // waiting.
    auto clock = std::make_shared<runtime::ManualClock>();
    SystemInstagramStoriesHandOff stories(clock);
    QClipboard* clipboard = QApplication::clipboard();
    stories.pasteBackground("png-1", InstagramStoriesHandOff::backgroundKey, InstagramStoriesHandOff::expiry);
    ASSERT_TRUE(clipboard->mimeData());
    // The key is the only format offered: the picture is not also placed as an ordinary image that
    // another application would paste.
    EXPECT_EQ(clipboard->mimeData()->formats(), QStringList{InstagramStoriesHandOff::backgroundKey});
    EXPECT_EQ(clipboard->mimeData()->data(InstagramStoriesHandOff::backgroundKey), "png-1");

    // A second hand-off replaces the item and starts the 300 s again.
    clock->advance(std::chrono::seconds(200));
    stories.pasteBackground("png-2", InstagramStoriesHandOff::backgroundKey, InstagramStoriesHandOff::expiry);
    // 400 s after the first item and 200 s after the second. A timer left over from the first
    // would have run out at 300 s and cleared the second by now.
    clock->advance(std::chrono::seconds(200));
    runtime::test::drainEvents();
    EXPECT_EQ(clipboard->mimeData()->data(InstagramStoriesHandOff::backgroundKey), "png-2");
    // Brings the second item to its own 300 s, when it has to go.
    clock->advance(std::chrono::seconds(100));
    // The expiry is carried out on the event loop, so moving the clock is not enough: the events
    // must run before the clipboard is read.
    runtime::test::drainEvents();
    // The clipboard may have no data at all or data of another kind; both count as cleared.
    EXPECT_FALSE(clipboard->mimeData() && clipboard->mimeData()->hasFormat(InstagramStoriesHandOff::backgroundKey));

    // Something else on the clipboard by then is left alone.
    stories.pasteBackground("png-3", InstagramStoriesHandOff::backgroundKey, InstagramStoriesHandOff::expiry);
    // The clipboard has changed hands before the expiry. What is cleared then must be this
    // application's item alone, or the user would lose the text copied since.
    clipboard->setText(QStringLiteral("mine"));
    clock->advance(std::chrono::seconds(300));
    runtime::test::drainEvents();
    EXPECT_EQ(clipboard->text(), "mine");
}

// Saves that wait for the test, and a hand-off that records what it was asked.
class HeldPhotos final : public EarningsPhotoSaving {
public:
    // One continuation for each save that has started and not ended, oldest first.
    std::vector<runtime::Continuation<void>> waiting;
    int saves = 0;
    runtime::Task<void> save(QByteArray) override
    {
        // Counted before the save is suspended, so the number includes those still waiting.
        ++saves;
        co_await runtime::withContinuation<void>([this](runtime::Continuation<void> c) { waiting.push_back(c); });
    }
    // Ends the oldest save: without a failure it returns normally, with one it throws that failure
    // into whoever awaits it, as a real save would. A save must be waiting, so the tests wait for
    // that first.
    void finish(std::optional<EarningsPhotoSaveFailure> failure = std::nullopt)
    {
        auto next = waiting.front();
        // Taken out before it is resumed, because resuming may run code that starts another save
        // and adds to the same list.
        waiting.erase(waiting.begin());
        if (failure)
            next.resumeThrowing(*failure);
        else
            next.resume();
    }
};

class RecordingStories final : public InstagramStoriesHandOff {
public:
    // Emptied by a test to act out a system that can give no link.
    std::optional<QUrl> url = QUrl(QStringLiteral("instagram-stories://share?source_application=x"));
    // What open() answers: whether the link was taken by some application.
    bool opens = false;
    std::vector<QString> pasted;
    int openings = 0;
    std::optional<QUrl> storiesURL() const override { return url; }
    // Records the key alone, since the tests ask whether and how often something was placed, not
    // which picture.
    void pasteBackground(const QByteArray&, const QString& key, runtime::Clock::Duration) override { pasted.push_back(key); }
    runtime::Task<bool> open(QUrl) override
    {
        ++openings;
        co_return opens;
    }
};

TEST(QRSheetModel, OneSaveAtATimeAndEveryOutcomeIsOneNotice)
{
    const struct {
        std::optional<EarningsPhotoSaveFailure> failure;
        Notice notice;
    } cases[] = {
        {std::nullopt, Notice::saved},
        {EarningsPhotoSaveFailure::notAllowed, Notice::photosRefused},
        {EarningsPhotoSaveFailure::failed, Notice::failed},
    };
    for (const auto& c : cases) {
        auto photos = std::make_shared<HeldPhotos>();
        auto model = EarningsQRSheetViewModel::create({"MAYA", 20}, photos, std::make_shared<RecordingStories>());
        std::vector<Notice> notices;
        // Attached before the first save, so no notice can be missed, and collected in a list so
        // that a second one would show.
        auto sink = model->notices().sink([&](Notice notice) { notices.push_back(notice); });
        model->save("png");
        // Asked while the first save has not ended. It must be dropped, neither queued nor told,
        // which is why one save and one notice are expected.
        model->save("png");
        ASSERT_TRUE(runtime::test::runUntil([&] { return !photos->waiting.empty(); }));
        // Gives the second request time to start a save, if it were going to, before the count is
        // read.
        runtime::test::drainEvents();
        EXPECT_EQ(photos->saves, 1);
        EXPECT_TRUE(model->isSaving());
        photos->finish(c.failure);
        // The end is read from isSaving() and not from the notice, so the case also shows that the
        // model is free for another save after a refusal.
        ASSERT_TRUE(runtime::test::runUntil([&] { return !model->isSaving(); }));
        EXPECT_EQ(notices, std::vector<Notice>{c.notice});
    }
}

TEST(QRSheetModel, StoriesFailWithoutALinkOrWhenItDoesNotOpen)
{
    auto stories = std::make_shared<RecordingStories>();
    auto model = EarningsQRSheetViewModel::create({"MAYA", 20}, std::make_shared<HeldPhotos>(), stories);
    std::vector<Notice> notices;
    auto sink = model->notices().sink([&](Notice notice) { notices.push_back(notice); });

    // There is a link but opens is false: the item is placed, opening fails, and that gives the
    // first notice.
    model->shareToInstagram("png");
    ASSERT_TRUE(runtime::test::runUntil([&] { return !notices.empty(); }));
    EXPECT_EQ(stories->pasted, std::vector<QString>{InstagramStoriesHandOff::backgroundKey}) << "placed before opening";
    stories->opens = true;
    model->shareToInstagram("png");
    // A link that opened sends no notice to wait for, so the test waits for the second opening and
    // then runs the remaining events.
    ASSERT_TRUE(runtime::test::runUntil([&] { return stories->openings == 2; }));
    runtime::test::drainEvents();
    EXPECT_EQ(notices.size(), 1u) << "a link that opened tells nothing";

    stories->url.reset();
    model->shareToInstagram("png");
    // Checked without running events: with no link the model gives its notice within the call.
    // Only this failure was added to the first, as the share that opened gave none.
    EXPECT_EQ(notices, (std::vector<Notice>{Notice::instagramFailed, Notice::instagramFailed}));
    EXPECT_EQ(stories->pasted.size(), 2u) << "no link: the clipboard is not touched";
}

class QRSheetScreenTest : public Pellora::testing::EarningsScreenFixture {
protected:
    // Without photos of its own a test gets the real library on a temporary folder, so cards are
    // truly written but never into the user's Pictures. The stories double keeps the sheet from
    // reaching for another application.
    void openSheet(YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light,
                   ui::ContentSizeCategory size = ui::ContentSizeCategory::large,
                   std::shared_ptr<EarningsPhotoSaving> photos = nullptr)
    {
        open(look, size);
        if (!photos)
            photos = std::make_shared<EarningsPhotoLibrary>(pictures.path(), "MAYA");
        model = EarningsQRSheetViewModel::create({"MAYA", 20}, photos, std::make_shared<RecordingStories>());
        sheet = new EarningsQRSheetViewController(model, *theme, icon(), domain, false);
        show(sheet);
    }
    // Share, then the menu's action of that title, each clicked where it is drawn.
    void chooseShareAction(const QString& title)
    {
        tapControl(sheet->shareButton());
        QMenu* menu = sheet->shareMenu();
        ASSERT_TRUE(menu);
        // The place of an action is known only once the menu has been laid out, so the click below
        // has to wait until it is visible.
        ASSERT_TRUE(runtime::test::runUntil([&] { return menu->isVisible(); }));
        QAction* chosen = nullptr;
        // Looked up by its title, so a test fails with that title if the wording or the menu
        // changes, instead of clicking whatever stands there.
        for (QAction* action : menu->actions())
            if (action->text() == title)
                chosen = action;
        ASSERT_TRUE(chosen) << title.toStdString();
        ui::test::tap(menu, QRectF(menu->actionGeometry(chosen)).center());
        settle();
    }
    // Empty when no toast is showing, so a test can both wait for a text and check that there is
    // none.
    QString toastText() const
    {
        auto* toast = sheet->toaster()->showing();
        return toast ? toast->label()->text() : QString();
    }

    QTemporaryDir pictures;
    std::shared_ptr<EarningsQRSheetViewModel> model;
    EarningsQRSheetViewController* sheet = nullptr;
};

TEST_F(QRSheetScreenTest, TwoButtonsWithSharePrimaryAndTheCardSpoken)
{
    openSheet();
    EXPECT_FALSE(sheet->instagramButton());
    EXPECT_EQ(sheet->shareButton()->treatment(), PelloraUI::PelloraButton::Treatment::primary);
    EXPECT_EQ(sheet->saveButton()->treatment(), PelloraUI::PelloraButton::Treatment::secondary);
    EXPECT_EQ(sheet->saveButton()->title(), "Save to Pictures");
    EXPECT_EQ(sheet->buttons()->axis(), ui::StackView::Axis::horizontal);
    // The spoken text may be on the widget or on the view: the widget's accessible name is read
    // first and the view's label when that is empty.
    EXPECT_EQ(sheet->preview()->accessibleName().isEmpty() ? static_cast<ui::View*>(sheet->preview())->accessibilityLabel()
                                                           : sheet->preview()->accessibleName(),
              "QR card: Tovo like me. +20% credits. Code MAYA. Scans open tovo.ai/r/MAYA.");
    EXPECT_EQ(sheet->scansOpen()->text(), "Scans open tovo.ai/r/MAYA");
    const QRectF preview = sheet->preview()->geometry();
    // 9 to 16 is the shape of the 1080 by 1920 card, so the preview shows it neither stretched nor
    // cut.
    EXPECT_NEAR(preview.width() / preview.height(), 9.0 / 16.0, 0.01);
    EXPECT_LE(sheet->preview()->geometry().bottom(), sheet->scansOpen()->geometry().top());

    tapControl(sheet->shareButton());
    ASSERT_TRUE(sheet->shareMenu());
    QStringList titles;
    for (auto* action : sheet->shareMenu()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"Copy Image", "Copy Link", "Save Image…"}));
    // The second action, Copy Link, is triggered directly; the clicks on the menu itself are
    // covered by the tests that use chooseShareAction().
    sheet->shareMenu()->actions().at(1)->trigger();
    // The clipboard gets the link with its scheme, ready to open, while the toast names the
    // shorter form that is printed on the card.
    EXPECT_EQ(QApplication::clipboard()->text(), "https://tovo.ai/r/MAYA");
    ASSERT_TRUE(sheet->toaster()->showing()) << "the copy says it copied";
    EXPECT_EQ(sheet->toaster()->showing()->label()->text(), "Copied tovo.ai/r/MAYA");
    sheet->shareMenu()->close();
}

// The share menu's picture actions, chosen with a click on the menu.
// The sheet sits in a navigation stack that was presented: its close button takes the
// stack away.
TEST_F(QRSheetScreenTest, TheCloseButtonTakesTheSheetAway)
{
    openSheet();
    auto* close = window->findChild<QWidget*>(QStringLiteral("earnings.qrSheet.close"));
    ASSERT_TRUE(close);
    // The click goes to the window at the place where the button is drawn, so a view lying over
    // the button would take it and fail the test.
    ui::test::tap(window.get(), close->mapTo(window.get(), QPointF(close->rect().center())));
    // Waits on the host: it is the one that presented the stack, and it presents nothing once the
    // sheet is gone.
    EXPECT_TRUE(runtime::test::runUntil([&] { return !host->presentedViewController(); }));
}

TEST_F(QRSheetScreenTest, CopyImagePutsTheCardOnTheClipboard)
{
    openSheet();
    // Puts something else on the clipboard first, so a picture found there afterwards must come
    // from this test.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    chooseShareAction(QStringLiteral("Copy Image"));
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(1080, 1920));
    // Comparing images also compares their formats, and the clipboard may hand back another one,
    // so both are brought to the same format first.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), sheet->card().convertToFormat(QImage::Format_RGB32));
}

TEST_F(QRSheetScreenTest, SaveImageWritesTheCardAsPNGIntoThePicturesFolder)
{
    // A Pictures folder of the test's own, named the way the desktop names it.
    QTemporaryDir home;
    const QString picturesPath = QDir(home.path()).filePath(QStringLiteral("Pictures"));
    ASSERT_TRUE(QDir().mkpath(picturesPath));
    // On Linux desktops this file in the configuration folder says where Pictures is, and Qt reads
    // it to answer that question. Pointing XDG_CONFIG_HOME at the temporary folder therefore moves
    // Pictures for this process.
    QFile dirs(QDir(home.path()).filePath(QStringLiteral("user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_PICTURES_DIR=\"" + picturesPath.toUtf8() + "\"\n");
    // Closed before anyone asks for the folder, so that the line is on disk and not still in the
    // buffer.
    dirs.close();
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    // The variable belongs to the whole process, so it has to be put back even when an ASSERT
    // leaves the test early. An empty value is treated as not set.
    const auto restore = qScopeGuard([&] {
        if (configHome.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configHome);
    });
    // Stops here if the new setting was not taken up, before the dialog could write into the real
    // Pictures folder.
    ASSERT_EQ(EarningsPhotoLibrary::picturesFolder(), picturesPath);

    // Has to be set before the dialog is made: a native dialog would have no Qt button box to find
    // and click below.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    openSheet();
    chooseShareAction(QStringLiteral("Save Image…"));
    auto* dialog = sheet->view()->findChild<QFileDialog*>(QStringLiteral("earnings.qrSheet.saveDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->windowModality(), Qt::ApplicationModal) << "the rest of the application stays usable";
    EXPECT_EQ(dialog->directory().absolutePath(), picturesPath);
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().front()).fileName(), QStringLiteral("Tovo AI QR card MAYA.png"));

    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons);
    QPushButton* save = buttons->button(QDialogButtonBox::Save);
    ASSERT_TRUE(save);
    tapControl(save);
    // The file goes straight into Pictures, where the dialog opened, not into the cards' own
    // subfolder that the save button uses.
    const QString path = QDir(picturesPath).filePath(QStringLiteral("Tovo AI QR card MAYA.png"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return QFileInfo::exists(path); }));
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "png");
    const QImage saved = reader.read();
    ASSERT_EQ(saved.size(), QSize(1080, 1920));
    EXPECT_FALSE(saved.hasAlphaChannel());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), sheet->card().convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(toastText().isEmpty()) << "a written card tells nothing";
}

TEST_F(QRSheetScreenTest, SavingTwiceSavesOnceWithOneToast)
{
    // Holds the first save open, so the second tap surely comes while it runs; the real library
    // might have finished in between.
    auto photos = std::make_shared<HeldPhotos>();
    openSheet(YDDesignSystem::AppTheme::light, ui::ContentSizeCategory::large, photos);
    tapControl(sheet->saveButton());
    tapControl(sheet->saveButton());
    ASSERT_TRUE(runtime::test::runUntil([&] { return !photos->waiting.empty(); }));
    settle();
    EXPECT_TRUE(sheet->saveButton()->isLoading());
    EXPECT_EQ(photos->saves, 1);
    photos->finish();
    ASSERT_TRUE(runtime::test::runUntil([&] { return !model->isSaving(); }));
    settle();
    // The button's loading look follows the model and has to end with the save, or the user could
    // not save again.
    EXPECT_FALSE(sheet->saveButton()->isLoading());
    EXPECT_EQ(toastText(), "Saved to Pictures");
}

TEST_F(QRSheetScreenTest, APicturesFolderThatCannotBeWrittenIsRefusedWithShowFolder)
{
    // A file where the cards' folder should be: the folder cannot be made.
    QFile inTheWay(QDir(pictures.path()).filePath(EarningsPhotoLibrary::folderName));
    // Opening for writing is enough to create the file; it can stay empty, as only its being in
    // the way matters.
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    openSheet();
    tapControl(sheet->saveButton());
    ASSERT_TRUE(runtime::test::runUntil([&] { return !toastText().isEmpty(); }));
    EXPECT_EQ(toastText(), "Tovo AI can’t save to your Pictures folder. Check that you can write to it.");
    // This refusal comes with a way to act on it, a button beside the text, which the plain toast
    // of a successful save is not checked for.
    ASSERT_TRUE(sheet->toaster()->showing()->actionButton());
    EXPECT_EQ(sheet->toaster()->showing()->actionButton()->title(), "Show Folder");
}

TEST_F(QRSheetScreenTest, Pictures)
{
    for (const auto& look : Pellora::testing::pictureLooks()) {
        openSheet(look.look, look.size);
        // At the looks' other text sizes the two titles no longer get a row to share and stand one
        // above the other; the horizontal case at the large size is checked in the first test of
        // the sheet.
        if (look.size != ui::ContentSizeCategory::large)
            EXPECT_EQ(sheet->buttons()->axis(), ui::StackView::Axis::vertical);
        shoot(QStringLiteral("qr-sheet-") + look.name);
        window.reset();
        ui::test::drainAndDelete();
    }
    // Taken once, outside the loop, since the card has its own colours and does not follow the
    // look. The second picture puts the longest code used here together with the texts for no
    // bonus.
    ui::test::saveScreenshot(EarningsQRCardView::renderImage(QStringLiteral("MAYA"), 20, icon(), domain), "qr-card");
    ui::test::saveScreenshot(EarningsQRCardView::renderImage(QStringLiteral("ABCDEFGHIJKLMNOPQRST"), 0, icon(), domain),
                             "qr-card-long-code-no-bonus");
}

} // namespace
