#pragma once
// The person cutouts the open edit needs: every clip and video layer whose background
// is removed becomes a request over the source range it uses; requests whose masks are
// on disk already are done, the others run through the cutout worker one at a time.
// The queue keeps a state per request for the timeline, strip and preview, keeps a
// background-work run open while it works, and loads the finished masks the preview
// composition reads.
//
//   auto queue = std::make_shared<CutoutQueue>(maker, library, backgroundWork);
//   queue->onChange = [] { ... };        // states may have changed
//   queue->start();                      // once the editor's media has loaded
//   queue->update(store->project());     // after every rebuild and project change
//   queue->stop();                       // when the editor closes
//
// Main thread. Jobs, checks and masks reloads are tasks on the main thread that hold
// the queue weakly; results that come late (another job, a dropped check, a stopped or
// gone queue) are dropped.

#include "YDVideoEditor/timeline/ClipCutoutState.h"
#include "YDVideoEditorCore/cutout/CutoutMasks.h"
#include "YDVideoEditorCore/cutout/CutoutRequest.h"
#include "YDVideoEditorCore/cutout/EditorBackgroundWork.h"
#include "YDVideoEditorCore/composition/LoadedSource.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "platform/runtime/Task.h"

#include <QHash>
#include <QMetaObject>
#include <QSet>
#include <QUuid>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace YDVideoEditorCore {
class CutoutMaker;
}

namespace YDVideoEditor {

class EditorMediaLibrary;

// The cutout worker as the queue uses it.
class CutoutMaking {
public:
    using Progress = std::function<void(const YDVideoEditorCore::CutoutProgress&)>;
    virtual ~CutoutMaking() = default;
    // Makes the request's missing masks; throws CutoutFailure or another error. Progress
    // may come from any thread.
    virtual runtime::Task<void> make(YDVideoEditorCore::CutoutRequest request, std::shared_ptr<media::Asset> asset,
                                     Progress progress) = 0;
    // The finished mask movies on disk for the request; empty when none. Never fails.
    virtual runtime::Task<std::vector<YDVideoEditorCore::CutoutSegment>>
    finished(YDVideoEditorCore::CutoutRequest request, std::shared_ptr<media::Asset> asset) = 0;

    // The landed worker behind this interface.
    static std::shared_ptr<CutoutMaking> over(std::shared_ptr<YDVideoEditorCore::CutoutMaker> maker);
};

// How a failed state names its failure.
QString cutoutFailureName(YDVideoEditorCore::CutoutFailure::Code code);

class CutoutQueue : public std::enable_shared_from_this<CutoutQueue> {
public:
    using Request = YDVideoEditorCore::CutoutRequest;
    using RequestHash = YDVideoEditorCore::CutoutRequestHash;
    // The loaded sources the queue reads; defaults to the library's.
    using Sources = std::function<const YDVideoEditorCore::LoadedSources&()>;

    CutoutQueue(std::shared_ptr<CutoutMaking> maker, std::shared_ptr<EditorMediaLibrary> library,
                std::shared_ptr<YDVideoEditorCore::EditorBackgroundWork> backgroundWork);
    CutoutQueue(std::shared_ptr<CutoutMaking> maker, Sources sources,
                std::shared_ptr<YDVideoEditorCore::EditorBackgroundWork> backgroundWork);
    ~CutoutQueue();

    std::function<void()> onChange;
    std::function<void()> onMasksChange;
    std::function<void(const QSet<QUuid>&)> onFinish;
    QString title;

    const YDVideoEditorCore::CutoutMasks& masks() const { return masks_; }
    const QHash<QUuid, Request>& needs() const { return needs_; }
    const std::vector<Request>& order() const { return order_; }
    bool isStarted() const { return isStarted_; }
    bool isSuspended() const { return isSuspended_; }
    bool hasJob() const { return current_.has_value(); }

    void start();
    void update(const YDVideoEditModel::EditProject& project);
    ClipCutoutState state(const QUuid& id) const;
    QHash<QUuid, ClipCutoutState> clipStates() const;
    void retry(const QUuid& id);
    void stop();
    // The application became active again: a suspended queue goes on.
    void becameActive();

    // Whether the segments cover lower...upper without a gap wider than 1/60 s.
    static bool covers(std::vector<YDVideoEditorCore::CutoutSegment> segments, double lower, double upper);

private:
    struct Job {
        QUuid id;
        Request request;
        runtime::TaskHandle<void> task;
        bool didWork = false;
    };
    struct Run {
        std::shared_ptr<YDVideoEditorCore::EditorBackgroundRun> handle;
        int finished = 0;
        bool failed = false;
    };
    enum class Outcome { success, failed };

    const YDVideoEditorCore::LoadedSource* loaded(const QUuid& source) const;
    void reconcile();
    bool isCoveredByDone(const Request& request) const;
    void checkExisting(const Request& request);
    void finishCheck(const Request& request, bool found);
    void runNext();
    void startJob(const Request& request, std::shared_ptr<media::Asset> asset);
    void jobProgress(const YDVideoEditorCore::CutoutProgress& progress, const QUuid& jobID);
    void jobFinished(const QUuid& jobID, std::optional<YDVideoEditorCore::CutoutFailure::Code> failure);
    void beginRun();
    void reportRunProgress();
    void endRun();
    void runExpired(const std::shared_ptr<YDVideoEditorCore::EditorBackgroundRun>& handle);
    void suspend();
    void reloadMasks();
    void dropUncoveredDone(const std::vector<Request>& requests);
    double presentFraction(const Request& request) const;
    bool inChecking(const Request& request) const;

    std::shared_ptr<CutoutMaking> maker_;
    Sources sources_;
    std::shared_ptr<YDVideoEditorCore::EditorBackgroundWork> backgroundWork_;
    YDVideoEditorCore::CutoutMasks masks_;
    bool isStarted_ = false;
    QHash<QUuid, Request> needs_;
    std::vector<Request> order_;
    std::unordered_map<Request, ClipCutoutState, RequestHash> states_;
    std::unordered_set<Request, RequestHash> checking_;
    std::vector<Request> pending_;
    std::optional<Job> current_;
    std::optional<runtime::TaskHandle<void>> masksTask_;
    std::optional<Run> run_;
    bool isSuspended_ = false;
    QMetaObject::Connection activeObserver_;
};

} // namespace YDVideoEditor
