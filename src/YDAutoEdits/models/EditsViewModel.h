#pragma once
// The model behind every list of the user's auto edits (the versions list of all videos
// and of one video): it merges the edits store's state, the edits waiting for their
// uploads, one video's read of its finished edits and the ids deleted from the list into
// one published state, and turns taps, selection, menus and refreshes into store calls,
// shared edit actions and router requests.
//
//   auto model = EditsViewModel::create({.scope = EditsScope::all(), .edits = store, ...});
//   model->start();
//   auto token = model->statePublisher().sink([](const EditsViewModel::State& s) { ... });
//
// Main thread only. Subscriptions and tasks hold the model weakly: work that ends after
// the model is gone changes nothing.

#include "YDAutoEdits/EditsScope.h"
#include "YDAutoEdits/models/EditActions.h"
#include "YDAutoEdits/models/WaitingEdits.h"
#include "YDConcurrency/LatestTasks.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <QHash>
#include <QSet>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace YDAutoEdits {

class EditsViewModel final : public std::enable_shared_from_this<EditsViewModel> {
public:
    static constexpr std::chrono::milliseconds highlightTime{2500};

    struct State {
        EditsState edits;
        std::vector<WaitingEdit> waiting;
        bool isSelecting = false;
        QSet<QString> selection;
        QSet<QString> highlighted;

        bool isSelected(const Edit& edit) const { return selection.contains(edit.id); }
        bool operator==(const State&) const = default;
    };

    struct Dependencies {
        EditsScope scope = EditsScope::all();
        std::shared_ptr<EditsClientProtocol> edits;
        std::shared_ptr<WaitingEditsProtocol> waiting;
        std::shared_ptr<YDExports::ExportCenterProtocol> exports;
        std::shared_ptr<YDExports::ExportDestination> destination;
        std::shared_ptr<EditsRouting> router;
        std::function<QString(const EditsProblem&)> problemWords;
        std::function<QString(const Edit&)> failureWords;
        // A failed edit no second cut can mend (its takes have no sound): never cut again.
        std::function<bool(const Edit&)> failedForWantOfSound;
        QString appName;
        // The highlight timer's sleep; it may throw, which counts as the time passing.
        std::function<runtime::Task<void>(std::chrono::milliseconds)> wait;
    };

    static std::shared_ptr<EditsViewModel> create(Dependencies dependencies);

    State state() const { return subject_.value(); }
    // The current state at once, then every change.
    runtime::Publisher<State> statePublisher() const { return subject_.publisher(); }
    const EditsScope& scope() const { return scope_; }

    void start();
    runtime::Task<void> refresh();
    void cancelReading();
    void loadMore();
    void setSort(EditsSortOption sort);
    void openEdit(const QString& id);
    void retry(const QString& id);
    void setSelecting(bool selecting);
    void saveEdit(const QString& id);
    void save(const std::vector<QString>& ids);
    void saveSelected();
    void _delete(const std::vector<QString>& ids);
    void deleteSelected();
    void rename(const QString& id);
    void newHook(const QString& id);
    void duplicate(const QString& id);
    void highlight(const std::vector<QString>& ids);

    // The ids of the listed finished edits that are selected, in the list's order.
    std::vector<QString> selectedIds() const;

private:
    explicit EditsViewModel(Dependencies dependencies);

    void send(State next);
    void receive(const EditsState& library);
    void rebuild();
    static runtime::Task<void> readGroup(std::weak_ptr<EditsViewModel> weak);
    void startGroupRead();
    void showProblem(const EditsProblem& problem);
    void endSelection();
    std::vector<WaitingEdit> filtered(const std::vector<WaitingEdit>& waiting) const;
    std::optional<Edit> listed(const QString& id) const;

    const EditsScope scope_;
    const std::shared_ptr<EditsClientProtocol> edits_;
    const std::shared_ptr<WaitingEditsProtocol> waiting_;
    const EditActions actions_;
    const std::shared_ptr<EditsRouting> router_;
    const std::function<QString(const EditsProblem&)> problemWords_;
    const std::function<runtime::Task<void>(std::chrono::milliseconds)> wait_;
    const QString appName_;

    runtime::CurrentValueSubject<State> subject_{State{}};
    EditsState library_;
    GroupRead groupRead_;
    YDConcurrency::LatestTask reading_;
    QSet<QString> deleted_;
    QSet<QString> duplicating_;
    QHash<QString, QString> copyIds_;
    std::vector<runtime::AnyCancellable> cancellables_;
};

} // namespace YDAutoEdits
