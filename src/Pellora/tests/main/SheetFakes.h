#pragma once
// Doubles for the bar chrome's sheets and lists: an export center whose jobs a test sets
// and whose asks it records, a Photos stand-in that knows the identifiers a test gives it,
// and a poster store that answers from memory and records its loads.

#include "Pellora/services/PosterStore.h"
#include "DAVuvuvoziz/PhotoLibrary.h"
#include "YDAutoEdits/WaitingEdits.h"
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

class MemoryPosters final : public PosterStoreProtocol {
public:
    std::optional<QImage> cachedPoster(const QString& clipId) const override
    {
        if (const auto found = cached.constFind(clipId); found != cached.cend())
            return *found;
        return std::nullopt;
    }
    runtime::Task<std::optional<QImage>> poster(PelloraAPIContract::Components::Schemas::Clip clip) override
    {
        return poster(clip.id);
    }
    runtime::Task<std::optional<QImage>> poster(QString clipId) override
    {
        loads << clipId;
        if (const auto found = stored.constFind(clipId); found != stored.cend()) {
            cached.insert(clipId, *found);
            co_return *found;
        }
        co_return std::nullopt;
    }
    runtime::Task<std::optional<QImage>> localPoster(QString clipId) override { return poster(std::move(clipId)); }
    void pause() override {}
    void resume() override {}
    void wipe() override {}

    // A poster of one colour that a load finds.
    void store(const QString& clipId, QColor color)
    {
        QImage image(90, 160, QImage::Format_ARGB32_Premultiplied);
        image.fill(color);
        stored.insert(clipId, image);
    }

    QHash<QString, QImage> cached;
    QHash<QString, QImage> stored;
    QStringList loads;
};

// A waiting-edits queue whose messages and started edits the test sends.
class SendingWaitingEdits final : public YDAutoEdits::WaitingEditsProtocol {
public:
    runtime::Publisher<QString> messages() const override { return texts.publisher(); }
    runtime::Publisher<std::vector<QString>> made() const override { return ids.publisher(); }
    std::vector<YDAutoEdits::WaitingEdit> waiting() const override { return {}; }
    runtime::Publisher<std::vector<YDAutoEdits::WaitingEdit>> waitingPublisher() const override { return lists.publisher(); }
    void start() override {}
    void add(std::vector<YDAutoEdits::NewEdit>) override {}
    void retryNow() override {}
    void pause() override {}
    void resume() override {}
    void wipe() override {}

    runtime::PassthroughSubject<QString> texts;
    runtime::PassthroughSubject<std::vector<QString>> ids;
    runtime::PassthroughSubject<std::vector<YDAutoEdits::WaitingEdit>> lists;
};

} // namespace Pellora::testing
