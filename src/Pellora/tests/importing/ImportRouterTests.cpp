// The import router's two pickers as real, non-blocking file dialogs over a screen in a
// window: what each answer hands on, in order, and that a closure runs at most once,
// whether the user picks, cancels, or a newer request or a gone screen comes first.

#include "Pellora/importing/ImportRouter.h"
#include "PelloraCore/picked/DocumentPickerVideo.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace Pellora;

namespace {

// Asks the router for a picker, then works the QFileDialog it opens from code and checks what came
// back. Each request carries the closure of its own Answers recorder, so a test can tell which of
// two requests was answered and how often. The choose and cancel helpers act on whichever dialog
// the router holds at that moment, and drain the event loop before returning so that a delayed
// answer is recorded before the counts are read. The fixture's router starts on one temporary
// folder of three files and on a screen already shown in a window.
class ImportRouterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Empty files are enough: the dialog accepts names that exist, and the tests look at names
        // and not at contents.
        for (const char* name : {"Beach.mov", "Party.mp4", "Dog park.mov"}) {
            QFile file(videos.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        window.setRootViewController(screen);
        ui::test::showWindow(&window, QSize(900, 700));
        router->controller = screen;
    }

    // Every answer the closure of one request got.
    struct Answers {
        std::vector<PickedVideos> calls;
        // The closure captures this, so the recorder must stay in place until its request can no
        // longer answer. A run with an empty list still adds an entry, which tells a cancel that
        // answers from no answer at all.
        std::function<void(PickedVideos)> closure()
        {
            return [this](PickedVideos picked) { calls.push_back(std::move(picked)); };
        }
    };

    // Picks `names` in the open dialog and confirms it, as the user would.
    void choose(const QStringList& names)
    {
        QFileDialog* dialog = router->dialog();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(dialog->isVisible());
        QStringList quoted;
        for (const QString& name : names)
            quoted << QLatin1Char('"') + name + QLatin1Char('"');
        // The typed names are relative, so the dialog must be in this folder to resolve them.
        dialog->setDirectory(videos.path());
        // Typed into the dialog's name field, as the user would type several names.
        auto* typed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(typed);
        // Quotes keep a name with a space, such as Dog park.mov, in one piece among several; a
        // single name is read whole without them.
        typed->setText(names.size() == 1 ? names.front() : quoted.join(QLatin1Char(' ')));
        // QFileDialog makes accept protected; through QDialog it is public, and the virtual call
        // still runs the file dialog's own checks.
        static_cast<QDialog*>(dialog)->accept();
        ui::test::drainEvents(5);
    }
    void cancel()
    {
        ASSERT_TRUE(router->dialog());
        router->dialog()->reject();
        ui::test::drainEvents(5);
    }

    // Declared ahead of the router, whose initializer reads this path; destruction runs the other
    // way, so the router goes before the window and the folder.
    QTemporaryDir videos;
    ui::Window window;
    ui::ViewController* screen = new ui::ViewController();
    std::shared_ptr<ImportRouter> router =
        std::make_shared<ImportRouter>(QStringLiteral("video-1"), ImportRouter::Picks::one, videos.path());
};

} // namespace

TEST_F(ImportRouterTest, PhotosHandsOnePickedVideoFromTheVideosFolderAndACancelAsAnEmptyList)
{
    Answers picked;
    router->pickFromPhotos(picked.closure());
    ASSERT_TRUE(router->dialog());
    EXPECT_EQ(router->dialog()->fileMode(), QFileDialog::ExistingFile) << "one video";
    EXPECT_EQ(QDir(router->dialog()->directory()).absolutePath(), QDir(videos.path()).absolutePath());
    // Fails only for a dialog that is application modal; one modal to its window alone passes.
    EXPECT_FALSE(router->dialog()->isModal() && router->dialog()->windowModality() == Qt::ApplicationModal);
    choose({QStringLiteral("Beach.mov")});
    ASSERT_EQ(picked.calls.size(), 1u);
    ASSERT_EQ(picked.calls[0].size(), 1u);
    EXPECT_EQ(picked.calls[0][0]->name(), QStringLiteral("Beach"));
    // The name drops the suffix, while the identifier keeps it.
    EXPECT_EQ(picked.calls[0][0]->assetIdentifier(), QStringLiteral("Beach.mov")) << "the Videos folder's identifier";
    EXPECT_FALSE(router->isWaiting());

    Answers cancelled;
    router->pickFromPhotos(cancelled.closure());
    cancel();
    ASSERT_EQ(cancelled.calls.size(), 1u) << "a cancelled Photos picker still answers";
    EXPECT_TRUE(cancelled.calls[0].empty());
    EXPECT_EQ(picked.calls.size(), 1u);
}

TEST_F(ImportRouterTest, FilesHandsEveryPickedFileInOrderAndACancelNothing)
{
    Answers picked;
    router->pickFromFiles(picked.closure());
    ASSERT_TRUE(router->dialog());
    EXPECT_EQ(router->dialog()->fileMode(), QFileDialog::ExistingFiles);
    choose({QStringLiteral("Party.mp4"), QStringLiteral("Beach.mov"), QStringLiteral("Dog park.mov")});
    ASSERT_EQ(picked.calls.size(), 1u);
    QStringList names;
    for (const auto& video : picked.calls[0]) {
        auto* file = dynamic_cast<PelloraCore::DocumentPickerVideo*>(video.get());
        ASSERT_TRUE(file);
        names << file->url.fileName();
    }
    // Sorting would put Beach.mov first, so this order shows that the typed order is kept.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Party.mp4"), QStringLiteral("Beach.mov"), QStringLiteral("Dog park.mov")}));

    Answers cancelled;
    router->pickFromFiles(cancelled.closure());
    cancel();
    EXPECT_TRUE(cancelled.calls.empty()) << "a cancelled file request is never answered";
    EXPECT_FALSE(router->isWaiting());
}

TEST_F(ImportRouterTest, ANewerRequestDropsTheOlderOneAndItsDialog)
{
    Answers files;
    router->pickFromFiles(files.closure());
    // QPointer becomes null if the dialog is deleted, so the check below holds whether the old
    // dialog was hidden or destroyed.
    QPointer<QFileDialog> fileDialog = router->dialog();
    Answers photos;
    router->pickFromPhotos(photos.closure());
    ui::test::drainEvents(5);
    EXPECT_FALSE(fileDialog && fileDialog->isVisible()) << "the older dialog answers nobody and closes";
    choose({QStringLiteral("Dog park.mov")});
    EXPECT_TRUE(files.calls.empty());
    ASSERT_EQ(photos.calls.size(), 1u);
    EXPECT_EQ(photos.calls[0].size(), 1u);
}

TEST_F(ImportRouterTest, WithoutItsScreenNothingOpensAndTheRequestWaitsToBeReplaced)
{
    auto* gone = new ui::ViewController();
    router->controller = gone;
    delete gone;
    Answers first;
    router->pickFromPhotos(first.closure());
    EXPECT_FALSE(router->dialog());
    EXPECT_TRUE(router->isWaiting());

    router->controller = screen;
    Answers second;
    router->pickFromPhotos(second.closure());
    choose({QStringLiteral("Beach.mov")});
    // The replaced request gets no call, not even the empty list that a cancel gives.
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(second.calls.size(), 1u);
}

TEST_F(ImportRouterTest, SeveralOpensNothingAndAGoneRouterAnswersNothing)
{
    auto several = std::make_shared<ImportRouter>(std::nullopt, ImportRouter::Picks::several, videos.path());
    several->controller = screen;
    Answers none;
    several->pickFromPhotos(none.closure());
    EXPECT_FALSE(several->dialog());
    // Unlike the request without a screen, this one is not kept waiting.
    EXPECT_FALSE(several->isWaiting());

    Answers late;
    router->pickFromPhotos(late.closure());
    QPointer<QFileDialog> dialog = router->dialog();
    ASSERT_TRUE(dialog);
    dialog->selectFile(QStringLiteral("Beach.mov"));
    static_cast<QDialog*>(dialog.data())->accept();
    router.reset(); // gone before the dialog's answer comes
    // Drained after the reset, so an answer still queued has its chance to run before the count is
    // checked.
    ui::test::drainEvents(5);
    EXPECT_TRUE(late.calls.empty());
    EXPECT_TRUE(none.calls.empty());
}
