#pragma once
// How an editor host answers its model's requests: dialogs (rename, restore a draft),
// pickers, the find-originals prompt, revealing a saved export, and closing — the
// window of a window-root host (after opening a pending edit's window), or a host shown
// over another screen (swapped for the pending edit's host without animation).
//
//   auto router = std::make_shared<EditorHostRouter>(EditorHostRouter::Parts{...});
//   router->controller = hostScreen;
//
// Main thread. The router holds its screen weakly: once the screen is gone, dialogs are
// skipped and asks answer their fallbacks (nothing, `true` to restore, `stay`).

#include "Pellora/editor-host/EditorHostViewController.h"
#include "Pellora/relink/OriginalsFinding.h"
#include "YDAutoEdits/EditorHostViewModel.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/Publisher.h"

#include <QDateTime>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

class EditorHostRouter final : public YDAutoEdits::EditorHostRouting {
public:
    struct Parts {
        YDDesignSystem::ComponentTheme dialogTheme;
        std::function<void(QUrl)> showsSavedFile;
        std::shared_ptr<OriginalsFinding> originalsFinding;
        // Closes the window that shows `view`.
        std::function<void(QWidget* window)> closesWindow;
        // Opens or raises an edit's editor window.
        std::function<void(const QString& editId, ui::ViewController* from)> editors;
        // A new host for another edit, for a host shown over another screen.
        std::function<EditorHostViewController*(const QString& editId)> makeHost;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        // The video picker sheet for a layer (not presented); it calls `answer` once.
        // Absent: no clip is picked.
        std::function<ui::ViewController*(QSet<QString> used, std::optional<QString> videoId,
                                          std::function<void(std::optional<QString>)> answer)>
            videoPicker;
    };

    explicit EditorHostRouter(Parts parts) : parts(std::move(parts)) {}

    void closeEditor() override;
    runtime::Task<std::vector<QString>> pickMainTrackClips(QSet<QString> inUse, std::optional<QString> videoId) override;
    runtime::Task<std::optional<QString>> pickLayerVideo(QSet<QString> inUse, std::optional<QString> videoId) override;
    runtime::Task<std::optional<QString>> pickOverlayImage(QString line) override;
    runtime::Task<std::optional<QString>> makeOverlay(QString line) override;
    runtime::Task<std::optional<QString>> pickReplacementTake(YDVideoEditor::ClipReplacement replacement) override;
    runtime::Task<std::optional<QUrl>> pickFontFile() override;
    void askNewName(QString current, std::function<void(QString)> completion) override;
    runtime::Task<bool> askRestoreDraft(QDateTime changedAt, bool editChangedSince) override;
    void showFeedback(YDAutoEdits::FeedbackEdit edit, QImage screenshot) override;
    void startRecut(PelloraCore::Edit edit) override;
    void openNext(QString editId) override { nextEditId = std::move(editId); }
    void showSavedFile(QUrl file) override;
    runtime::Task<YDVideoEditor::EditorOriginalsAnswer> findOriginals(std::vector<QString> clipIds,
                                                                     YDVideoEditor::EditorOriginalsMoment moment) override;

    // The rename dialog for `current`.
    static YDPresentationUI::YDAlert renameAlert(const QString& current, std::function<void(QString)> completion);
    // "You changed this edit on this computer <yesterday>, and those changes never saved." (+ " The edit has changed since.")
    static QString restoreMessage(const QDateTime& changedAt, const QDateTime& now, bool editChangedSince);
    // The date relative to now in the user's words ("yesterday", "3 hours ago").
    static QString relativeDate(const QDateTime& date, const QDateTime& now);

    const Parts parts;
    QPointer<EditorHostViewController> controller;
    std::vector<runtime::AnyCancellable> subscriptions;
    std::optional<QString> nextEditId;
};

} // namespace Pellora
