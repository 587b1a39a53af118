#pragma once
// Doubles for the bar chrome's sheets and lists: an export center whose jobs a test sets
// and whose asks it records, and a Photos stand-in that knows the identifiers a test gives
// it.

#include "DAVuvuvoziz/PhotoLibrary.h"
#include "YDExports/ExportCenter.h"
#include "platform/media/Asset.h"
#include "platform/runtime/Subject.h"

#include <QStringList>

namespace Pellora::testing {

class FakeExports final : public YDExports::ExportCenterProtocol {
public:
    std::vector<YDExports::ExportJob> jobs() const override { return list.value(); }
    runtime::Publisher<std::vector<YDExports::ExportJob>> jobsPublisher() const override { return list.publisher(); }
    void start() override {}
    void exportClips(std::vector<DAVuvuvoziz::OriginalSpec>) override {}
    QString exportEdit(QString, QString, std::optional<YDVideoEditModel::EditProject>, YDVideoEditModel::ExportSettings) override
    {
        return {};
    }
    void retry(const QString& id) override { calls << QStringLiteral("retry ") + id; }
    void cancel(const QString& id) override { calls << QStringLiteral("cancel ") + id; }
    void clearFinished() override { calls << QStringLiteral("clear"); }
    void resumeInterrupted() override {}
    void pause() override {}
    void resume() override {}
    void wipe() override {}

    runtime::CurrentValueSubject<std::vector<YDExports::ExportJob>> list{std::vector<YDExports::ExportJob>{}};
    QStringList calls;
};

class FakePhotos final : public DAVuvuvoziz::PhotoLibraryProtocol {
public:
    runtime::Task<bool> requestAddAccess() override { co_return true; }
    runtime::Task<std::optional<QString>> saveVideo(QUrl, bool) override { co_return std::nullopt; }
    runtime::Task<std::shared_ptr<media::Asset>> video(QString localIdentifier) override
    {
        asked << localIdentifier;
        if (const auto file = files.constFind(localIdentifier); file != files.cend())
            co_return media::Asset::make(*file);
        co_return nullptr;
    }
    bool hasVideo(const QString& localIdentifier) const override { return files.contains(localIdentifier); }

    QHash<QString, QUrl> files; // identifier → the file it stands for
    QStringList asked;
};

} // namespace Pellora::testing
