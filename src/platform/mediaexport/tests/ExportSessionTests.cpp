#include "platform/mediaexport/ExportSession.h"

#include <gtest/gtest.h>

namespace mediaexport {
namespace {

TEST(ExportSessionTests, FileTypeFollowsTheExtension)
{
    EXPECT_EQ(ExportSession::fileTypeFor(QUrl::fromLocalFile("/tmp/a.MOV")), OutputFileType::quickTimeMovie);
    EXPECT_EQ(ExportSession::fileTypeFor(QUrl::fromLocalFile("/tmp/a.mp4")), OutputFileType::mpeg4);
    EXPECT_EQ(ExportSession::fileTypeFor(QUrl::fromLocalFile("/tmp/a.m4v")), OutputFileType::mpeg4);
    EXPECT_EQ(ExportSession::fileTypeFor(QUrl::fromLocalFile("/tmp/a")), OutputFileType::mpeg4);
    EXPECT_EQ(ExportSession::fileTypeFor(QUrl::fromLocalFile("/tmp/x.mov/a")), OutputFileType::mpeg4);
}

} // namespace
} // namespace mediaexport
