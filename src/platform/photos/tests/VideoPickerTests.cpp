#include "platform/photos/VideoPicker.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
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
    picker->resize(640, 420);
    picker->show();
    QCoreApplication::processEvents();
    ui::test::saveScreenshot(picker->grab().toImage(), QStringLiteral("video-picker"));
    picker->close();
}

} // namespace
