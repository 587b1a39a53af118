#pragma once
// The Photos library of a test. Access is granted unless the test says not; a library
// without access shows no video. A video is found for the identifiers in `files`, as an
// asset of the file it stands for. A save throws saveFailed for the files in `refused`,
// removes the file when `removesSaved` (as a move into the library would), and answers
// `savedIdentifier`. Every save and every video asked for is recorded.
//
//   auto photos = std::make_shared<DAVuvuvoziz::test::FakePhotoLibrary>();
//   photos->files.insert("L1", QUrl::fromLocalFile("/Videos/1.mov"));
//   ... the code under test reads L1 ...
//   EXPECT_EQ(photos->asked, QStringList{"L1"});
//
// Main thread only, as the interface.

#include "DAVuvuvoziz/photos/PhotoLibrary.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

namespace DAVuvuvoziz::test {

class FakePhotoLibrary final : public PhotoLibraryProtocol {
public:
    runtime::Task<bool> requestAddAccess() override;
    runtime::Task<std::optional<QString>> saveVideo(QUrl file, bool move) override;
    runtime::Task<std::shared_ptr<media::Asset>> video(QString localIdentifier) override;
    bool hasVideo(const QString& localIdentifier) const override;

    // Set by the test.
    bool allowsAccess = true;
    QHash<QString, QUrl> files; // local identifier to the file it stands for
    QSet<QUrl> refused;
    bool removesSaved = false;
    std::optional<QString> savedIdentifier;

    // What the calls left.
    std::vector<std::pair<QUrl, bool>> saved; // file and whether it was to be moved
    QStringList asked;                        // every video asked for
};

} // namespace DAVuvuvoziz::test
