#pragma once
// An upload queue a test drives. It publishes the state the test sends (`subject`,
// `setJobs`, `setPhases`), answers intake with ids, refuses intake as a full disk does,
// answers retries and status texts from what the test set, and records every call: in
// fields, and as lines in `calls`.
//
//   auto uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
//   uploads->nextIds = {"u1"};                    // the next intake answers "u1"
//   uploads->refused.insert("full.mov");          // that file throws no_space_on_device
//   ... the code under test ...
//   EXPECT_EQ(uploads->calls, QStringList{"enqueueFile Beach into video-1"});
//
// Ids: the first of `nextIds`, else `answer` when not empty, else `makeId(call)` when set, else
// "upload-<name>" for a picked video and a new UUID for a file or an original. `calls`
// holds what `wording` makes of each call (an empty line is left out); the default writes
// "enqueue <name> into <group>" per video, "enqueueFile <name> into <group>", "retry <id>",
// "stop <id>" and "stop <id>,<id>" for a cancel, with "-" for no group, and leaves the other
// calls out. `log`, when set, is handed each line too, for a test that keeps one log of
// several parts.
//
// Main thread only, as the interface.

#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "platform/runtime/Subject.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QUrl>

namespace DAVuvuvoziz::test {

class FakeUploadCenter final : public UploadCenterProtocol {
public:
    // One call as the fake saw it.
    struct Call {
        enum class Kind {
            start, enqueue, enqueueFile, enqueueOriginal, retry, cancel, cancelClips, clearFinished, pause, resume, wipe
        };
        Kind kind;
        QString name;                   // intake: the video's or the file's name
        std::optional<QString> groupId; // intake
        QUrl file;                      // enqueueFile and enqueueOriginal
        std::vector<QString> clipIds;   // retry and the cancels: their clips; intake: the id answered, once known
        // Intake: 1 for the first item of its kind taken in (a video, a file, an original),
        // 2 for the next; a refused one counts for nothing. Enqueue: the video's place in its call.
        int number = 0;
        std::size_t index = 0;
    };

    static QString defaultWording(const Call& call);

    UploadQueueState state() const override;
    runtime::Publisher<UploadQueueState> statePublisher() const override;
    void start() override;
    std::vector<QString> enqueue(std::vector<std::shared_ptr<PickedVideo>> videos, std::optional<QString> groupId,
                                 std::vector<QString> tagIds) override;
    QString enqueueFile(const QUrl& file, const QString& name, std::optional<QString> groupId) override;
    QString enqueueOriginal(const QUrl& file, const OriginalFacts& facts, const QString& name,
                            std::optional<QString> groupId) override;
    void retry(const QString& clipId) override;
    bool canRetry(const QString& clipId) const override;
    void cancel(const QString& clipId) override;
    void cancelClips(const std::vector<QString>& clipIds) override;
    void clearFinished() override;
    std::optional<QString> statusText(const QString& clipId) const override;
    void becameActive() override {}
    void enteredBackground() override {}
    void pause() override;
    void resume() override;
    void wipe() override;

    // Publishes jobs; `setPhases` makes one job of each id and phase.
    void setJobs(std::vector<UploadJob> jobs);
    void setPhases(const std::vector<std::pair<QString, UploadPhase>>& phases);

    // Set by the test.
    runtime::CurrentValueSubject<UploadQueueState> subject{UploadQueueState{}};
    QStringList nextIds;
    QString answer; // the id of every intake, when not empty
    std::function<QString(const Call&)> makeId;
    std::size_t idsPerEnqueue = std::numeric_limits<std::size_t>::max(); // the videos past it get no id
    bool refusesFiles = false; // every enqueueFile throws no_space_on_device
    QSet<QString> refused;     // file names whose intake throws no_space_on_device
    QSet<QString> retryable;
    QHash<QString, QString> notes; // status texts by clip
    std::function<QString(const Call&)> wording = defaultWording;
    std::function<void(const QString& line)> log;

    // What the calls left.
    QStringList calls;
    std::vector<std::shared_ptr<PickedVideo>> videos;        // every video enqueued
    std::vector<std::optional<QString>> groups;              // the group of each enqueue
    std::vector<std::pair<QString, std::optional<QString>>> queued; // each file taken in: name, group
    std::vector<QUrl> originals;                             // each original queued where it lies
    std::vector<QString> retried;
    std::vector<QString> cancelled;                          // by cancel and cancelClips, in order
    std::vector<QString> cancelledTogether;                  // the clips of the last cancelClips
    int cleared = 0;
    mutable int followed = 0; // statusText calls

private:
    QString idFor(const Call& call);
    void refuseIfAsked(const QUrl& file) const;
    void record(const Call& call);

    int videosTaken_ = 0;
    int filesTaken_ = 0;
    int originalsTaken_ = 0;
};

} // namespace DAVuvuvoziz::test
