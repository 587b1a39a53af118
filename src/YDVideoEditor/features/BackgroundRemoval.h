#pragma once
// Removing and restoring the background behind the speaker of clips and video layers,
// and showing how the cutout queue gets on: the clips' states on the timeline, a strip
// for the selected item (progress, cool-down pause, waiting, failure and its reason), a
// toast when a cutout is done, and a card offering a picture behind a cut-out clip.
//
//   auto removal = std::make_shared<BackgroundRemoval>(context, queue, card, transport);
//   removal->host = screen;
//   queue->onChange = [w] { w->queueChanged(); };
//   queue->onFinish = [w](const QSet<QUuid>& ids) { w->cutoutsFinished(ids); };
//   card->onAccept = [w] { w->acceptSuggestion(); };
//
// Main thread. The accept flow is a task on the main thread that holds the feature
// weakly and ends quietly when it or its host is gone.

#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/store/look/EditorStrip.h"
#include "YDVideoEditor/store/EditorStore.h"

#include <QPointer>
#include <QSet>
#include <memory>
#include <optional>

namespace YDVideoEditor {

class CutoutQueue;
class EditorSuggestionCard;
class Transport;

class BackgroundRemovalHost {
public:
    virtual ~BackgroundRemovalHost() = default;
    // One undoable change; a refusal is reported to the user. Whether the project changed.
    virtual bool applyChange(const EditorStore::Step& step) = 0;
    virtual void refreshTools() = 0;
};

class BackgroundRemoval : public std::enable_shared_from_this<BackgroundRemoval> {
public:
    BackgroundRemoval(EditorContext context, std::shared_ptr<CutoutQueue> cutoutQueue,
                      QPointer<EditorSuggestionCard> suggestionCard, std::weak_ptr<Transport> transport);

    std::weak_ptr<BackgroundRemovalHost> host;

    // The card's texts, as the editor screen configures it once.
    static void configureCard(EditorSuggestionCard* card);

    void apply(bool on, const QSet<QUuid>& ids);
    std::optional<EditorStrip> strip(const QUuid& id) const;
    QSet<QUuid> selectableClips() const;
    void queueChanged();
    void cutoutsFinished(const QSet<QUuid>& ids);
    bool shouldSuggest(const QUuid& clipID) const;
    void refreshSuggestion();
    void declineSuggestion();
    void acceptSuggestion();

    void cancelRemoval(const QUuid& id);
    void keepBackground(const QUuid& id);
    void retry(const QUuid& id);

    // The edit steps.
    static YDVideoEditModel::EditProject setRemoveBackground(const YDVideoEditModel::EditProject& project, bool on,
                                                             const QSet<QUuid>& ids);
    static YDVideoEditModel::EditProject restoreBackground(const YDVideoEditModel::EditProject& project,
                                                           const QUuid& id);
    // The image goes on a new track right behind the video, so it lies under the cut-out
    // speaker; items already behind move one track further back.
    static YDVideoEditModel::EditProject addOverlayBehind(const YDVideoEditModel::EditProject& project,
                                                          const YDVideoEditModel::EditImage& image);

    const QSet<QUuid>& declinedSuggestions() const { return declined_; }

private:
    static runtime::Task<void> accept(std::weak_ptr<BackgroundRemoval> weak, QUuid clipID);
    void setCardSubject(std::optional<QUuid> subject);
    std::optional<QUuid> cardSubject() const;
    void toast(const QString& text, EditorIcon icon, const QString& symbol) const;

    EditorContext context_;
    std::shared_ptr<CutoutQueue> queue_;
    QPointer<EditorSuggestionCard> card_;
    std::weak_ptr<Transport> transport_;
    QSet<QUuid> declined_;
};

} // namespace YDVideoEditor
