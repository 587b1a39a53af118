#pragma once
// One replacement of a clip with a new take: opens the recording screen over the editor
// (the clip's words in the teleprompter), waits for the window the user chose, exports
// it with 1 s handles into "Kept" under the flow's folder, queues it for upload under
// its "Retake" name, keeps it as the new clip's original, and answers the editor with
// the new source and where the take begins in it. Footage may be picked instead when
// the screen offers it.
//
//   auto flow = std::make_shared<ReplaceClipFlow>(request, used, deps, router, catalog);
//   auto outcome = co_await flow->run(editor);          // none: the user gave up
//   auto pick = co_await flow->keepRecording(window, "Launch · Retake 1", groupId);
//   flow->closeCamera();
//
// Main thread. The recording screen holds the flow weakly; `deliver` answers `run`
// once and ignores later answers. The flow's folder is the caller's, made 0700.

#include "DAVuvuvoziz/stores/OriginalsStore.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "YDAutoEdits/host/EditorHostSources.h"
#include "YDPresentationUI/YDAlert.h"
#include "YDVideoCapture/settings/RecordingConfiguration.h"
#include "YDVideoCapture/settings/RecordingDelegate.h"
#include "YDVideoCapture/windows/RecordedWindow.h"
#include "YDVideoEditor/host/EditorHostTypes.h"
#include "YDVideoEditorCore/host/VideoHaptics.h"
#include "YDVideoEditorCore/render/EditorMediaProviding.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Task.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace YDAutoEdits {

class EditorHostRouting;

struct ReplaceClipDependencies {
    std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
    std::shared_ptr<DAVuvuvoziz::OriginalsStoreProtocol> originals;
    std::shared_ptr<YDVideoEditorCore::EditorMediaProviding> media;
    YDVideoCapture::RecordingAppearance appearance{QColor(Qt::white)};
    // The flow's working folder ("Recordings" and "Kept" go inside).
    QString directory;
    bool showsFootage = false;
    std::shared_ptr<YDPresentationUI::YDDialogs> dialogs;
    std::shared_ptr<YDVideoEditorCore::VideoHaptics> haptics;
    std::shared_ptr<defaults::Store> keptChoices;
    // Makes the recording screen for a configuration and its delegate; absent until the
    // capture screens exist, and then the flow answers none.
    std::function<ui::ViewController*(YDVideoCapture::RecordingConfiguration, std::weak_ptr<YDVideoCapture::RecordingDelegate>)>
        recordingScreen;
    // Makes the screen that chooses a window of picked footage: its file, where the window
    // starts, its length, and what happens on use (the chosen start) and on close.
    std::function<ui::ViewController*(QUrl file, double start, double length, std::function<void(double)> onUse,
                                      std::function<void()> onClose)>
        clipWindowScreen;
};

class ReplaceClipFlow : public YDVideoCapture::RecordingDelegate, public std::enable_shared_from_this<ReplaceClipFlow> {
public:
    struct Outcome {
        std::variant<YDVideoCapture::RecordedWindow, YDVideoEditor::ClipReplacementPick> value;
        bool operator==(const Outcome&) const = default;
    };

    ReplaceClipFlow(YDVideoEditor::ClipReplacement request, QSet<QString> used, ReplaceClipDependencies dependencies,
                    std::shared_ptr<EditorHostRouting> router, std::shared_ptr<EditorSourceCatalog> sources);

    const YDVideoEditor::ClipReplacement request;
    const QSet<QString> used;
    const ReplaceClipDependencies dependencies;

    // The configuration the recording screen opens with.
    YDVideoCapture::RecordingConfiguration configuration() const;
    // Opens the recording screen over `over`; none when it is busy or has no window.
    runtime::Task<std::optional<Outcome>> run(ui::ViewController* over);
    // Answers a pending `run`; later answers are ignored.
    void deliver(std::optional<Outcome> outcome);
    // Dismisses the recording screen if it is still up, then removes "Recordings".
    void closeCamera();
    runtime::Task<std::optional<YDVideoEditor::ClipReplacementPick>> keepRecording(YDVideoCapture::RecordedWindow window,
                                                                                  QString name,
                                                                                  std::optional<QString> groupId);
    runtime::Task<void> pickFootage(QPointer<ui::ViewController> over);

    // RecordingDelegate.
    void recordingCancelled() override;
    void recordingUsedWindow(ui::ViewController& screen, const std::vector<QUrl>& files, double start,
                             double length) override;
    void recordingWantsFootage(ui::ViewController& screen) override;

    QString recordingsFolder() const;
    QString keptFolder() const;
    // Where the camera screen films inside a flow's directory.
    static QString recordingsFolder(const QString& directory);

private:
    std::shared_ptr<EditorHostRouting> router_;
    std::shared_ptr<EditorSourceCatalog> sources_;
    QPointer<ui::ViewController> camera_;
    std::optional<runtime::Continuation<std::optional<Outcome>>> continuation_;
};

} // namespace YDAutoEdits
