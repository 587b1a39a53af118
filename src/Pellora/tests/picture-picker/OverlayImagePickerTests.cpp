// The overlay picture picker with Qt's own file dialog, answered as a user would (names
// typed, OK): still picks answered once, a newer still pick ending an older one, pictures
// for the library in the dialog's order with unreadable files skipped, and the upright
// 1800-pixel still.

#include "Pellora/picture-picker/OverlayImagePicker.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Pellora;
using PelloraCore::PreparedOverlay;
using PelloraCore::PickedPhoto;

class OverlayImagePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        window = std::make_unique<ui::Window>();
        host = new ui::ViewController();
        window->setRootViewController(host);
        ui::test::showWindow(window.get(), QSize(600, 500));
    }
    void TearDown() override
    {
        picker.reset();
        window.reset();
        ui::test::drainAndDelete();
    }

    QString picture(const QString& name, QSize size, const char* format = "PNG")
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    QString junk(const QString& name)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all");
        return path;
    }

    // Types the names into the open dialog and accepts it, or closes it.
    void answer(const QStringList& paths)
    {
        ASSERT_TRUE(runtime::test::runUntil([&] { return picker->dialog() && picker->dialog()->isVisible(); }));
        QFileDialog* dialog = picker->dialog();
        if (paths.isEmpty()) {
            dialog->reject();
            ui::test::drainEvents();
            return;
        }
        dialog->setDirectory(folder.path());
        QStringList names;
        for (const QString& path : paths)
            names << QFileInfo(path).fileName();
        const QString typed = names.size() == 1 ? names.front() : "\"" + names.join("\" \"") + "\"";
        if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            field->setText(typed);
        else
            dialog->selectFile(typed);
        static_cast<QDialog*>(dialog)->accept();
        ui::test::drainEvents();
    }

    QTemporaryDir folder;
    std::unique_ptr<ui::Window> window;
    ui::ViewController* host = nullptr;
    std::unique_ptr<OverlayImagePicker> picker = std::make_unique<OverlayImagePicker>();
};

TEST_F(OverlayImagePickerTest, AStillPickAnswersOnceWithThePictureUprightAndAtMost1800Pixels)
{
    const QString big = picture("wide.png", QSize(3000, 1000));
    std::vector<PickedPhoto::Kind> answers;
    QImage image;
    runtime::spawnOnMain([&]() -> runtime::Task<void> {
        PickedPhoto photo = co_await picker->pickStill(host);
        answers.push_back(photo.kind());
        image = photo.image();
    });
    answer({big});
    ASSERT_TRUE(runtime::test::runUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector{PickedPhoto::Kind::picked});
    EXPECT_EQ(image.size(), QSize(1800, 600));
    EXPECT_FALSE(picker->isPending());
}

TEST_F(OverlayImagePickerTest, ClosingUnreadableAndANewerPickEachAnswerOnce)
{
    struct Case {
        const char* name;
        bool heic; // a file that does not decode, else the dialog closes
        PickedPhoto::Kind kind;
    };
    const Case cases[] = {{"closed", false, PickedPhoto::Kind::cancelled}, {"unreadable", true, PickedPhoto::Kind::unreadable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PickedPhoto::Kind> answers;
        runtime::spawnOnMain([&]() -> runtime::Task<void> { answers.push_back((co_await picker->pickStill(host)).kind()); });
        answer(c.heic ? QStringList{junk("holiday.heic")} : QStringList{});
        ASSERT_TRUE(runtime::test::runUntil([&] { return !answers.empty(); }));
        ui::test::drainEvents();
        EXPECT_EQ(answers, std::vector{c.kind});
        EXPECT_FALSE(picker->isPending());
    }

    // Two still picks in a row: the first is cancelled by the second, which finds the
    // first dialog still open and is cancelled too; a later pick works again.
    std::vector<PickedPhoto::Kind> first, second;
    runtime::spawnOnMain([&]() -> runtime::Task<void> { first.push_back((co_await picker->pickStill(host)).kind()); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return picker->dialog() != nullptr; }));
    runtime::spawnOnMain([&]() -> runtime::Task<void> { second.push_back((co_await picker->pickStill(host)).kind()); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return !first.empty() && !second.empty(); }));
    EXPECT_EQ(first, std::vector{PickedPhoto::Kind::cancelled});
    EXPECT_EQ(second, std::vector{PickedPhoto::Kind::cancelled});
    answer({picture("late.png", QSize(10, 10))});
    ui::test::drainEvents();
    EXPECT_EQ(first.size(), 1u) << "nothing after the one answer";
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(OverlayImagePickerTest, TenPicturesWithOneCorruptGiveNineInTheDialogsOrder)
{
    QStringList paths;
    for (int n = 0; n < 10; ++n)
        paths << (n == 4 ? junk(QStringLiteral("p%1.png").arg(n)) : picture(QStringLiteral("p%1.png").arg(n), QSize(40 + n, 30)));
    std::vector<PreparedOverlay> got;
    picker->pickEach(host, OverlayImagePicker::libraryLimit, [&](PreparedOverlay overlay) { got.push_back(overlay); });
    EXPECT_TRUE(picker->isPending());
    // A second library pick while one runs is ignored.
    picker->pickEach(host, 1, [&](PreparedOverlay) { ADD_FAILURE() << "the second pick ran"; });
    answer(paths);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !picker->isPending(); }));
    ASSERT_EQ(got.size(), 9u);
    QStringList names;
    for (const auto& overlay : got)
        names << overlay.name;
    EXPECT_EQ(names, (QStringList{"p0", "p1", "p2", "p3", "p5", "p6", "p7", "p8", "p9"}));
    EXPECT_EQ(got[0].width, 40);
    EXPECT_EQ(got[8].width, 49);
}

// The dialog takes any number of files: a pick of more than the library takes keeps the
// first ten, in the dialog's order, and a message over the window says so; a pick of ten
// says nothing.
TEST_F(OverlayImagePickerTest, APickOfMoreThanTenKeepsTheFirstTenAndSaysSo)
{
    for (const int picked : {10, 12}) {
        QStringList paths;
        for (int n = 0; n < picked; ++n)
            paths << picture(QStringLiteral("many%1-%2.png").arg(picked).arg(n, 2, 10, QLatin1Char('0')), QSize(20, 20));
        std::vector<PreparedOverlay> got;
        picker->pickEach(host, OverlayImagePicker::libraryLimit, [&](PreparedOverlay overlay) { got.push_back(overlay); });
        answer(paths);
        ASSERT_TRUE(runtime::test::runUntil([&] { return !picker->isPending(); }));
        ASSERT_EQ(got.size(), 10u) << picked;
        EXPECT_EQ(got.back().name, QStringLiteral("many%1-09").arg(picked));
        auto* message = window->findChild<QMessageBox*>(QStringLiteral("overlayPicker.cut"));
        EXPECT_EQ(message != nullptr, picked > 10) << picked;
        if (message) {
            EXPECT_TRUE(message->isVisible());
            EXPECT_EQ(message->text(), OverlayImagePicker::cutText(12, 10));
            EXPECT_EQ(message->text(), QStringLiteral("Only the first 10 of the 12 pictures you picked are added. "
                                                      "Pick the others again to add them too."));
            message->accept();
            ui::test::drainAndDelete();
        }
    }
}

TEST_F(OverlayImagePickerTest, APictureWithoutANameIsCalledOverlay)
{
    // Only blanks before the extension. (".png" alone is a name without an extension.)
    const QString path = picture(QStringLiteral("  .png"), QSize(30, 20));
    std::vector<PreparedOverlay> got;
    picker->pickEach(host, OverlayImagePicker::libraryLimit, [&](PreparedOverlay overlay) { got.push_back(overlay); });
    answer({path});
    ASSERT_TRUE(runtime::test::runUntil([&] { return !picker->isPending(); }));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, QStringLiteral("Overlay"));
}

TEST_F(OverlayImagePickerTest, AStillPickWhileALibraryPickRunsIsCancelled)
{
    picker->pickEach(host, 1, [](PreparedOverlay) {});
    std::vector<PickedPhoto::Kind> answers;
    runtime::spawnOnMain([&]() -> runtime::Task<void> { answers.push_back((co_await picker->pickStill(host)).kind()); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector{PickedPhoto::Kind::cancelled});
    answer({});
    ASSERT_TRUE(runtime::test::runUntil([&] { return !picker->isPending(); }));
}

} // namespace
