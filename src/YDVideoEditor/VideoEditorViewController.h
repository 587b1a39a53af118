#pragma once
// The editor screen: made by the host from a VideoEditorConfiguration, with a weakly
// held delegate. It makes and wires every part of the editor, lays them out in a column
// or a wide arrangement, lets every feature's one-shot edit in through applyChange,
// answers commands, saves and closes, and shows the editor's bars and status views.
//
// This is the screen's surface as the host and the editor's parts call it; the screen
// itself is assembled once those parts exist, and until then these members keep the
// configuration and otherwise do nothing. Main thread.
//
//     auto* editor = new VideoEditorViewController(configuration);
//     editor->delegate = host;
//     editor->setTitle(QStringLiteral("Morning routine"));

#include "YDVideoEditor/EditorHostTypes.h"
#include "YDVideoEditor/EditorKeyCommand.h"
#include "YDVideoEditor/EditorTheme.h"
#include "YDVideoEditor/VideoEditorConfiguration.h"
#include "YDVideoEditor/VideoEditorDelegate.h"
#include "platform/ui/ViewController.h"

#include <QSet>
#include <functional>
#include <memory>
#include <optional>

namespace YDVideoEditor {

// Why a change to video layers is refused.
enum class VideoLayerRefusal { videosAtOnce, lockedVideo };

// The user text of a refusal: "Up to 3 videos can show at once." or the locked one.
QString videoLayerRefusalMessage(VideoLayerRefusal refusal);

struct VideoLayerRefusalError : std::exception {
    VideoLayerRefusal refusal;
    explicit VideoLayerRefusalError(VideoLayerRefusal refusal) : refusal(refusal) {}
    const char* what() const noexcept override { return "Video layer change refused"; }
};

// A clip whose background removal is under way cannot be deleted or replaced.
struct ClipLockedError : std::exception {
    const char* what() const noexcept override { return "The clip is locked"; }
};

class VideoEditorViewController : public ui::ViewController {
public:
    using Step = std::function<YDVideoEditModel::EditProject(const YDVideoEditModel::EditProject&)>;

    explicit VideoEditorViewController(VideoEditorConfiguration configuration);
    ~VideoEditorViewController() override;

    std::weak_ptr<VideoEditorDelegate> delegate;

    std::optional<QString> title() const { return title_; }
    void setTitle(std::optional<QString> title);
    // The stored project, as is.
    YDVideoEditModel::EditProject project() const;
    const VideoEditorConfiguration& configuration() const { return configuration_; }
    const EditorTheme& theme() const { return theme_; }

    // The one entry of every one-shot edit; true when the store took a new project.
    bool applyChange(const Step& step, bool toStored = false);
    // The refusal for a proposed project against the one it was made from; none allows it.
    std::optional<VideoLayerRefusal> videoLayerRefusal(const YDVideoEditModel::EditProject& proposed,
                                                       const YDVideoEditModel::EditProject& current) const;
    void checkLockedClips(const YDVideoEditModel::EditProject& current,
                          const YDVideoEditModel::EditProject& proposed) const;
    // The user text of a refused edit; none gives the failure haptic alone.
    std::optional<QString> editRefusalMessage(const std::exception_ptr& error) const;

    // Driven by the host.
    void requestClose();
    void letGo();
    void run(EditorCommand command);
    bool canRun(EditorCommand command) const;
    bool findsOriginals() const;
    void findOriginals();
    void showHostWork(const std::optional<QString>& title);
    void showExportProgress(const EditorExportProgress& progress);
    bool followsExports() const;
    void addOverlayReplacingUnmatched(const QUuid& imageID);

    // Driven by the editor's parts.
    void playingDidChange(bool playing);
    void cutoutMasksDidChange();
    void cutoutsDidFinish(const QSet<QUuid>& clipIDs);
    void markOpened();
    void seekExactly(double seconds);
    void seekExactlyAndRebuild(double seconds);
    void recheckCloudCopies();

private:
    VideoEditorConfiguration configuration_;
    EditorTheme theme_;
    std::optional<QString> title_;
};

} // namespace YDVideoEditor
