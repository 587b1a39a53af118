#include "Pellora/intake/UploadPanels.h"

#include "platform/runtime/testing/LogCapture.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

namespace {

using Pellora::DroppedItem;
using Pellora::DropTarget;
using Pellora::UploadPanels;

struct Received {
    std::vector<DroppedItem> items;
    DropTarget target;
};

struct Panels : ::testing::Test {
    QTemporaryDir dir;
    std::vector<Received> received;
    UploadPanels panels{[this](std::vector<DroppedItem> items, DropTarget target) {
        received.push_back({std::move(items), std::move(target)});
    }};

    QUrl make(const QString& name, bool folder = false)
    {
        if (folder) {
            QDir().mkpath(dir.filePath(name));
        } else {
            QFile file(dir.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        return QUrl::fromLocalFile(dir.filePath(name));
    }
};

TEST_F(Panels, handsOnOnlyTheAnswerOfThePanelThatWaits)
{
    runtime::test::LogCapture log;
    const QUrl movie = make("a.mov");
    // No panel waits: dropped without a word.
    panels.didPick({movie});
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(runtime::test::LogCapture::count("upload_panel_picked"), 0);

    panels.setWaiting({.kind = UploadPanels::Kind::files, .target = DropTarget::video("p1")});
    panels.wasCancelled();
    panels.didPick({movie});
    EXPECT_TRUE(received.empty());

    const QUrl trip = make("Trip", true);
    const QUrl ideas = make("Ideas", true);
    panels.setWaiting({.kind = UploadPanels::Kind::folder, .target = DropTarget::library("f1")});
    panels.didPick({trip, ideas});
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].target, DropTarget::library("f1"));
    EXPECT_EQ(received[0].items, (std::vector<DroppedItem>{{.url = trip, .kind = DroppedItem::Kind::folder},
                                                           {.url = ideas, .kind = DroppedItem::Kind::folder}}));
    EXPECT_EQ(runtime::test::LogCapture::count("upload_panel_picked count=2"), 1);
    EXPECT_FALSE(panels.waiting());
    // A second answer finds nobody waiting.
    panels.didPick({movie});
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(Panels, answersAfterThePanelHasFinished)
{
    QWidget window;
    const QUrl movie = make("a.mov");
    make("notes.txt");
    QFileDialog* dialog = panels.picker(UploadPanels::Kind::files, &window);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_TRUE(dialog->mimeTypeFilters().contains("video/quicktime"));
    EXPECT_FALSE(dialog->mimeTypeFilters().contains("text/plain"));
    EXPECT_FALSE(dialog->mimeTypeFilters().contains("audio/mp4"));
    panels.setWaiting({.kind = UploadPanels::Kind::files, .target = DropTarget::video("p1")});
    dialog->setDirectory(dir.path());
    dialog->selectUrl(movie);
    static_cast<QDialog*>(dialog)->accept();
    // Not while the dialog is finishing: on a later turn.
    EXPECT_TRUE(received.empty());
    ui::test::drainAndDelete();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].target, DropTarget::video("p1"));
    ASSERT_EQ(received[0].items.size(), 1u);
    EXPECT_EQ(received[0].items[0].url.toLocalFile(), movie.toLocalFile());

    QFileDialog* folders = panels.picker(UploadPanels::Kind::folder, &window);
    EXPECT_EQ(folders->fileMode(), QFileDialog::Directory);
    panels.setWaiting({.kind = UploadPanels::Kind::folder, .target = DropTarget::library(std::nullopt)});
    static_cast<QDialog*>(folders)->reject();
    ui::test::drainAndDelete();
    EXPECT_FALSE(panels.waiting());
    EXPECT_EQ(received.size(), 1u);
}

} // namespace
