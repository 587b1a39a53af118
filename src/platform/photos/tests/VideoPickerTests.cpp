#include "platform/photos/VideoPicker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

namespace {

TEST(VideoPicker, OpensInTheVideosFolderForExistingMovies)
{
    QTemporaryDir dir;
    for (const char* name : {"Beach.mov", "Party.mp4", "notes.txt"}) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
    }
    QWidget window;
    auto* picker = photos::makeVideoPicker(&window, dir.path());
    picker->setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(picker->directory().absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_EQ(picker->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(picker->nameFilters(), photos::movieNameFilters());
    EXPECT_TRUE(picker->testAttribute(Qt::WA_DeleteOnClose));
    // Opened wide enough for its columns, not at Qt's 624 x 412.
    EXPECT_EQ(picker->size(), photos::videoPickerSize(window.screen()));
    picker->show();
    QCoreApplication::processEvents();
    picker->grab().save("/tmp/t45-video-picker.png");
    picker->close();
}

TEST(VideoPicker, IsSizedForItsColumnsWithinTheScreen)
{
    EXPECT_EQ(photos::videoPickerSize(nullptr), QSize(960, 600));
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QSize room = screen->availableGeometry().size() * 9 / 10;
    EXPECT_EQ(photos::videoPickerSize(screen), QSize(960, 600).boundedTo(room));
}

} // namespace
