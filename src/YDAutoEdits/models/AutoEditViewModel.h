#pragma once
// The model behind the new-auto-edit sheet: which clips the edit cuts and in which
// order, its name, its video, the cutting options and spoken-overlay limits, a
// reference video to cut like and, for a re-cut, whether it starts from the source
// edit's takes or from every take of the video. `start` turns the setup into requests:
// queued with the waiting edits while a clip still uploads, otherwise sent through the
// edits store, at most 20 at once (the rest queued). A sent start is remembered by the
// waiting edits until its answer, so that one cut short by the application's end goes
// at the next start. A start sent again keeps its ids, so edits the service made for a
// send whose answer was lost come back refused as taken: they count as made (a batch so
// refused goes again one edit at a time).
//
// Most changes are refused without a message while a start runs (`isWorking`).
//
//   auto model = AutoEditViewModel::create(origin, {.catalog = catalog, .edits = edits,
//                                                   .waiting = waiting, .uploads = uploads,
//                                                   .defaults = defaults, .describe = describe,
//                                                   .router = router});
//   model->load();
//   auto token = model->statePublisher().sink([](const AutoEditViewModel::State& s) { ... });
//
// Main thread only. Tasks and the catalog subscription hold the model weakly; answers
// that arrive after it is gone are dropped. The router is held weakly by nobody here:
// it keeps a weak reference to the model.

#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "YDAutoEdits/AutoEditSetupValues.h"
#include "YDAutoEdits/EditsClientProtocol.h"
#include "YDAutoEdits/models/SpokenOverlayLimits.h"
#include "YDAutoEdits/models/WaitingEdits.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <QHash>
#include <QSet>

#include <exception>
#include <functional>
#include <memory>
#include <variant>

namespace defaults {
class Store;
}

namespace YDAutoEdits {

class AutoEditViewModel;

// What the setup may know of clips and videos.
class ClipCatalog {
public:
    virtual ~ClipCatalog() = default;
    virtual bool isLoaded() const = 0;
    // Fires whenever the clips or videos behind the catalog change.
    virtual runtime::Publisher<std::monostate> changes() const = 0;
    virtual std::optional<ClipInfo> clipInfo(const QString& clipId) const = 0;
    // The one video every clip belongs to; none when unknown, loose or mixed.
    virtual std::optional<QString> groupId(const std::vector<QString>& clipIds) const = 0;
    virtual std::optional<QString> groupTitle(const QString& groupId) const = 0;
};

// Navigation out of the sheet.
class AutoEditRouting {
public:
    virtual ~AutoEditRouting() = default;
    virtual void chooseGroup(std::optional<QString> current, std::function<void(std::optional<QString>)> chosen) = 0;
    virtual runtime::Task<std::vector<QString>> pickClips(std::optional<QString> groupId, QSet<QString> chosen) = 0;
    virtual void showAdvanced(std::shared_ptr<AutoEditViewModel> model) = 0;
    virtual void close() = 0;
    virtual void started(std::vector<QString> editIds) = 0;
    virtual void queued() = 0;
    virtual void finishRecut(std::vector<QString> editIds, bool waiting) = 0;
    virtual void say(QString text) = 0;
};

class AutoEditViewModel final : public std::enable_shared_from_this<AutoEditViewModel> {
public:
    static constexpr int clipLimit = 50;
    static constexpr std::size_t createLimit = 20;

    struct State {
        std::vector<QString> clipIds;
        QHash<QString, ClipInfo> clips;
        QString name;
        std::optional<QString> groupId;
        std::optional<QString> groupTitle;
        bool isBatch = false;
        EditOptions options;
        bool isWorking = false;
        std::optional<AutoEditReference> reference;
        std::vector<ReferencePart> referenceParts;
        std::optional<RecutChoice> recut;

        bool operator==(const State&) const = default;

        std::vector<ClipRow> rows() const;
        double totalDurationSeconds() const;
        bool knowsAllDurations() const;
        bool makesSeveralEdits() const;
        int editCount() const;
        bool hasTooManyClips() const;
        bool copiesPacing() const;
        bool isReferenceReady() const;
        bool canStart() const;
    };

    struct Dependencies {
        std::shared_ptr<ClipCatalog> catalog;
        std::shared_ptr<EditsClientProtocol> edits;
        std::shared_ptr<WaitingEditsProtocol> waiting;
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        std::shared_ptr<defaults::Store> defaults;
        std::function<QString(std::exception_ptr)> describe;
        std::shared_ptr<AutoEditRouting> router;
    };

    static std::shared_ptr<AutoEditViewModel> create(AutoEditOrigin origin, Dependencies dependencies);

    State state() const { return subject_.value(); }
    runtime::Publisher<State> statePublisher() const { return subject_.publisher(); }

    void load();
    void setOverlapAudio(bool on);
    void setRemoveFillers(bool on);
    void setReorder(bool on);
    void setCaptions(bool on);
    void setSpokenOverlays(bool on);
    void setPunchIn(bool on);
    void setSpokenOverlayLimits(double shortest, double longest);
    void resetSpokenOverlayLimits();
    void showAdvanced();
    void close();
    void rename(const QString& name);
    void chooseGroup();
    void removeClip(const QString& clipId);
    void moveClip(const QString& clipId, int offset);
    void reorderClips(const std::vector<QString>& clipIds);
    void addClips();
    void setBatch(bool on);
    void start();

    void useReference(const AutoEditReference& reference);
    void referencesChanged(const std::vector<AutoEditReference>& references);
    void forgetReference(const QString& referenceId);
    void setReferencePart(ReferencePart part, bool on);
    void removeReference();
    void setRecutStart(RecutStart start);

    // The trimmed name, numbered from 2 until it is not among `namesInUse`.
    static QString uniqueName(const QString& name, const QSet<QString>& namesInUse);
    // The stored limits, clamped; standard for what is missing or not a number.
    SpokenOverlayLimits savedSpokenOverlayLimits() const;

private:
    AutoEditViewModel(AutoEditOrigin origin, Dependencies dependencies);

    template <typename F>
    void change(F&& edit)
    {
        State next = subject_.value();
        edit(next);
        subject_.send(std::move(next));
    }

    QSet<QString> namesInUse() const;
    QString defaultName(const std::optional<QString>& groupId, const std::vector<QString>& clipIds) const;
    void catalogChanged();
    void refreshClips(State& state) const;
    void setClipIds(std::vector<QString> clipIds);
    void setGroup(std::optional<QString> groupId);
    void setOption(bool EditOptions::*field, bool on);
    void applyLimits(const SpokenOverlayLimits& limits);
    QString editId(const QString& key);
    std::vector<NewEdit> makeNewEdits();
    void setReference(std::optional<AutoEditReference> reference, std::vector<ReferencePart> parts);
    void refreshReference(const AutoEditReference& reference);
    void gatherTakes();
    void takesGathered(const std::vector<QString>& takes);

    Dependencies deps_;
    AutoEditOrigin origin_;
    runtime::CurrentValueSubject<State> subject_{State{}};
    std::vector<runtime::AnyCancellable> cancellables_;
    bool isNameTyped_ = false;
    bool wasLoaded_ = false;
    QHash<QString, QString> editIds_;
    std::optional<std::vector<QString>> gatheredTakes_;
    std::optional<SpokenOverlayLimits> ownLimits_;
};

} // namespace YDAutoEdits
