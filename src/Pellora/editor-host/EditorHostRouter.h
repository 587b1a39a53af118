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
// skipped and asks answer their fallbacks (nothing, `true` to restore, `stay`). A screen
// this version does not have yet (feedback, the overlay library) is not
// silently skipped: the host says so in a toast.

#include "Pellora/editor-host/EditorHostViewController.h"
#include "Pellora/common/VideoPickerPurpose.h"
#include "Pellora/editing/finding/OriginalsFinding.h"
#include "YDAutoEdits/host/EditorHostViewModel.h"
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
    // The video picker sheet (not presented), for the main track or a layer; it calls
    // `answer` once.
    using VideoPicker = std::function<ui::ViewController*(QSet<QString> used, std::optional<QString> videoId,
                                                          VideoPickerPurpose purpose,
                                                          std::function<void(std::optional<QString>)> answer)>;
    // Presents the auto-edit sheet for a re-cut of `edit` over `from`; `started` hears the
    // new edits' ids and whether they wait for takes.
    using Recut = std::function<void(PelloraCore::Edit edit, ui::ViewController* from,
                                     std::function<void(std::vector<QString> editIds, bool waitsForTakes)> started)>;

    // The create-overlay sheet for the open video (not presented), starting with `line`'s
    // words; it calls `answer` with the new overlay's id once it has closed after a save.
    using OverlayMaker = std::function<ui::ViewController*(QString line, std::function<void(std::optional<QString>)> answer)>;

    // The overlay library's picking sheet for the open video (not presented), its
    // create-overlay sheet starting with `line`'s words; it calls `answer` once, with the
    // chosen overlay's id or none.
    using OverlayPicker = std::function<ui::ViewController*(QString line, std::function<void(std::optional<QString>)> answer)>;

    // The beta feedback form for the edit and the editor's picture (not presented).
    using FeedbackMaker = std::function<ui::ViewController*(PelloraCore::FeedbackEdit edit, QImage screenshot)>;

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
        // Absent: no clip is picked.
        VideoPicker videoPicker;
        // Absent: no re-cut opens.
        Recut recut;
        // Absent: the host says the maker is not there yet.
        OverlayMaker overlayMaker;
        // Absent: the host says the picker is not there yet.
        OverlayPicker overlayPicker;
        // Absent: the host says the form is not there yet.
        FeedbackMaker feedback;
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
    void showFeedback(PelloraCore::FeedbackEdit edit, QImage screenshot) override;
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
    // What the host says when the editor asks for a screen this version does not have.
    static QString noFeedbackText();
    static QString noOverlayPickerText();
    static QString noOverlayMakerText();

    const Parts parts;
    QPointer<EditorHostViewController> controller;
    std::vector<runtime::AnyCancellable> subscriptions;
    std::optional<QString> nextEditId;

private:
    runtime::Task<std::optional<QString>> pickVideo(QSet<QString> inUse, std::optional<QString> videoId,
                                                    VideoPickerPurpose purpose);
    void sayNotYet(const QString& text);
};

} // namespace Pellora
