#pragma once
// The model of the sheet that moves takes into another video of the library, or into a
// new video it makes first: every video as a row (the one the takes are in marked), the
// takes moved one at a time so the target row can say which one is moving, a failure
// that stops the run and keeps what moved, and Try Again, which moves the rest into the
// same video. When every take is in, the sheet closes and the opener gets a MovedTakes.
//
//   auto model = MoveToProjectViewModel::create(clipIds, fromVideo, library, clips, router, play);
//   model->start();
//   model->pick(videoId);   // MoveToProjectRouting::finish gets the MovedTakes
//
// Main thread only. Work runs in main-thread tasks that hold the model weakly: once the
// sheet and its model are gone, a running move stops at its next take.

#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/project/MovedTakes.h"
#include "Pellora/services/ListTexts.h"
#include "PelloraCore/library/ClipPages.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

class MoveToProjectRouting {
public:
    virtual ~MoveToProjectRouting() = default;
    virtual void close() = 0;
    // Closes the sheet, then hands the move to the sheet's opener.
    virtual void finish(MovedTakes moved) = 0;
};

class MoveToProjectViewModel : public std::enable_shared_from_this<MoveToProjectViewModel> {
public:
    using Project = PelloraAPIContract::Components::Schemas::Project;

    struct Row {
        ProjectListItem listItem;
        bool isHere = false; // the takes are in this video now
        bool operator==(const Row&) const = default;
    };

    struct Phase {
        enum class Kind { picking, naming, creating, moving };
        Kind kind = Kind::picking;
        QString projectId; // moving: the target video
        int step = 0;      // moving: the take now moving within the current run, from 1

        static Phase picking() { return {Kind::picking, {}, 0}; }
        static Phase naming() { return {Kind::naming, {}, 0}; }
        static Phase creating() { return {Kind::creating, {}, 0}; }
        static Phase moving(QString projectId, int step) { return {Kind::moving, std::move(projectId), step}; }
        bool operator==(const Phase&) const = default;
    };

    struct Notice {
        QString message;
        bool canTryAgain = false;
        bool operator==(const Notice&) const = default;
    };

    struct State {
        std::vector<Row> rows;
        Phase phase;
        int count = 0; // takes still to move
        bool operator==(const State&) const = default;
    };

    static std::shared_ptr<MoveToProjectViewModel> create(std::vector<QString> clipIds, std::optional<QString> projectId,
                                                          std::shared_ptr<LibraryClientProtocol> library,
                                                          std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips,
                                                          std::shared_ptr<MoveToProjectRouting> router,
                                                          std::function<void(PelloraUI::PelloraHaptic)> play);

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    runtime::Publisher<Notice> notices() const { return noticeSubject_.publisher(); }

    void start();
    void cancel();
    void newVideo();
    void create(const QString& name);
    void pick(const QString& videoId);
    void tryAgain();

    // "Move 1 take", "Move 3 takes".
    static QString moveTitle(qint64 count);
    // "Moving 1 take", "Moving 3 takes".
    static QString movingTitle(qint64 count);
    // What the new video's name row does with the takes.
    static QString newVideoFootnote(qint64 count);
    // "Moving 2 of 3…".
    static QString progressText(qint64 step, qint64 count);
    // The failure's text, after "Moved 2 of 5 takes. " once at least one take moved.
    static QString failureText(qint64 moved, qint64 total, const QString& failure);

private:
    MoveToProjectViewModel(std::vector<QString> clipIds, std::optional<QString> projectId,
                           std::shared_ptr<LibraryClientProtocol> library, std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips,
                           std::shared_ptr<MoveToProjectRouting> router, std::function<void(PelloraUI::PelloraHaptic)> play);

    struct Run {
        Project project;
        int start = 0; // `moved_` when the run began
    };

    std::vector<Row> rows(const LibraryState& library, const PelloraCore::ClipPagesTable& pages) const;
    void startMoving(const Project& project);
    void failBack(Phase phase, const std::exception_ptr& failure);
    void finish();
    void change(const std::function<void(State&)>& edit);
    void play(PelloraUI::PelloraHaptic haptic) const;
    bool isPickingOrNaming() const;

    const std::vector<QString> clipIds_;
    const std::optional<QString> projectId_;
    std::shared_ptr<LibraryClientProtocol> library_;
    std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips_;
    std::shared_ptr<MoveToProjectRouting> router_;
    std::function<void(PelloraUI::PelloraHaptic)> play_;
    runtime::CurrentValueSubject<State> state_{State{}};
    runtime::PassthroughSubject<Notice> noticeSubject_;
    std::vector<MovedTakes::Take> takes_;
    int moved_ = 0;
    std::optional<Run> run_;
    std::optional<Project> retryProject_;
    runtime::AnyCancellable subscription_;
};

} // namespace Pellora
