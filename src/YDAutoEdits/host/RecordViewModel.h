#pragma once
// One run of a recording screen that adds takes to one video: every kept take is queued
// for upload at once under a numbered name, a discarded take's upload goes, and Done
// hands the uploaded takes on (with the offer of an auto edit); takes whose upload never
// started are moved to the Videos-folder library instead.
//
//   RecordViewModel model(groupId, dependencies, router);
//   model.takeRecorded(take);          // "Spring launch · Take 1" queued
//   model.finish(screenTakes);         // router->handOver(ids, groupId, title, offer)
//
// Main thread. Uploads that cannot start are kept by name and tried once more by
// `finish`; the library fallback runs as its own task and reports through a notice.

#include "DAVuvuvoziz/photos/PhotoLibrary.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "YDVideoCapture/settings/RecordedTake.h"
#include "platform/runtime/Task.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDAutoEdits {

class RecordRouting {
public:
    virtual ~RecordRouting() = default;
    virtual void closeRecording() = 0;
    // The run ended with these uploads queued, in take order.
    virtual void handOver(std::vector<QString> uploadIds, std::optional<QString> groupId,
                          std::optional<QString> title, bool offersAutoEdit) = 0;
    virtual void showNotice(QString text) = 0;
};

class RecordViewModel : public std::enable_shared_from_this<RecordViewModel> {
public:
    struct Dependencies {
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        std::function<std::optional<QString>()> groupTitle;
        std::function<bool()> offersAutoEdit;
        std::shared_ptr<DAVuvuvoziz::PhotoLibraryProtocol> photos;
        std::function<QDateTime()> now;
        std::function<void(const QUrl&)> removeFile;
    };

    RecordViewModel(std::optional<QString> groupId, Dependencies dependencies, std::shared_ptr<RecordRouting> router);

    const std::optional<QString> groupId;
    const Dependencies dependencies;
    const std::shared_ptr<RecordRouting> router;

    // "For: " and the video's title; none without a title.
    std::optional<QString> subtitle() const;
    void takeRecorded(const YDVideoCapture::RecordedTake& take);
    std::optional<QString> uploadId(const QUuid& take) const;
    void takeDeleted(const QUuid& take);
    // The takes the screen still holds, in order.
    void finish(const std::vector<YDVideoCapture::RecordedTake>& takes);
    void cancel();

private:
    QString nextName();
    std::optional<QString> enqueue(const YDVideoCapture::RecordedTake& take, const QString& name);
    static runtime::Task<void> saveToLibrary(std::shared_ptr<RecordViewModel> self,
                                             std::vector<YDVideoCapture::RecordedTake> takes,
                                             std::function<void()> then);

    QHash<QUuid, QString> jobs_;
    QHash<QUuid, QString> unsent_;
    int taken_ = 0;
};

} // namespace YDAutoEdits
