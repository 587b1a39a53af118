#pragma once
// A whole editor screen in a window over a recording delegate, fake dialogs, recording
// haptics and a manual clock, with the application's key bindings. The edit's three
// sources are small real movies (written once per program), so the screen opens as it
// does for a user: once its media has loaded.

#include "YDVideoEditor/store/EditorSaving.h"
#include "YDVideoEditor/store/look/EditorToolbar.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/screen/VideoEditorViewController.h"
#include "YDVideoEditor/testing/FakeDialogs.h"
#include "YDVideoEditor/testing/FolderMediaProvider.h"
#include "platform/media/testing/TestMedia.h"
#include "YDVideoEditor/testing/RecordingVideoEditorDelegate.h"
#include "YDVideoEditor/testing/PanelsFixture.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QDir>

namespace YDVideoEditor::test {

using namespace std::chrono_literals;

inline std::vector<EditorKeyCommand> appBindings()
{
    return {{EditorCommand::stepBackward, QStringLiteral("Left"), {}, QStringLiteral("Back One Frame")},
            {EditorCommand::stepForward, QStringLiteral("Right"), {}, QStringLiteral("Forward One Frame")},
            {EditorCommand::jumpBackward, QStringLiteral("Left"), Qt::ShiftModifier, QStringLiteral("Back One Second")},
            {EditorCommand::jumpForward, QStringLiteral("Right"), Qt::ShiftModifier,
             QStringLiteral("Forward One Second")},
            {EditorCommand::zoomIn, QStringLiteral("="), Qt::ControlModifier, QStringLiteral("Zoom In")},
            {EditorCommand::closePanel, QStringLiteral("Esc"), {}, QStringLiteral("Close Panel")},
            {EditorCommand::delete_, QStringLiteral("Del"), {}, QStringLiteral("Delete")}};
}

inline EditorStore::Step volumeOf(const QUuid& clip, double volume)
{
    return [=](const EditProject& project) { return project.setVolume({clip}, volume); };
}

// Spoken words on the first clip (source seconds 1 to 3), so the edit has caption lines.
inline EditProject captionedEdit()
{
    EditProject project = smallEdit();
    project.transcripts.set(sourceA, YDVideoEditModel::TranscriptWords(std::vector<YDVideoEditModel::EditWord>{
                                         YDVideoEditModel::EditWord(QStringLiteral("Cats"), 1.0, 1.3),
                                         YDVideoEditModel::EditWord(QStringLiteral("are"), 1.3, 1.5),
                                         YDVideoEditModel::EditWord(QStringLiteral("great"), 1.8, 2.2),
                                         YDVideoEditModel::EditWord(QStringLiteral("friends"), 2.3, 2.9)}));
    return project;
}

// Ten seconds of small numbered pictures with sound for each source of smallEdit().
inline std::shared_ptr<testing::FolderMediaProvider> smallMedia()
{
    // Made once for the program, in its scratch folder, which goes when it exits.
    static const QString folder = [] {
        const QString path = runtime::test::scratchPath(QStringLiteral("small-media"));
        QDir().mkpath(path);
        testing::FolderMediaProvider writer(path);
        for (const QUuid& id : {sourceA, sourceB, sourceC})
            media::testing::writeTestMedia(writer.pathFor(id), {.width = 320,
                                                                .height = 180,
                                                                .frameCount = 300,
                                                                .frameNumberBars = true,
                                                                .h264 = true,
                                                                .gopSize = 30,
                                                                .audioSeconds = 10,
                                                                .channels = 2});
        return path;
    }();
    return std::make_shared<testing::FolderMediaProvider>(folder);
}

// A player without a sound device, on the real clock.
inline std::shared_ptr<player::Player> silentPlayer() { return std::make_shared<player::Player>(); }

// What a test changes of the configuration, and of the screen before its view loads.
struct ScreenSetUp {
    std::function<void(VideoEditorConfiguration&)> configure;
    std::function<void(VideoEditorViewController&)> beforeLoad;
};

struct ScreenStage {
    explicit ScreenStage(QSize size = QSize(820, 1000), std::vector<EditorKeyCommand> keys = appBindings(),
                         EditProject project = smallEdit(), const ScreenSetUp& setUp = {})
    {
        VideoEditorConfiguration configuration = testConfiguration(std::move(project));
        configuration.dialogs = dialogs;
        configuration.haptics = haptics;
        configuration.keyCommands = std::move(keys);
        configuration.media = smallMedia();
        if (setUp.configure)
            setUp.configure(configuration);
        screen = new VideoEditorViewController(configuration);
        screen->delegate = delegate;
        screen->clock = clock;
        screen->makePlayer = silentPlayer;
        if (setUp.beforeLoad)
            setUp.beforeLoad(*screen);
        window.setRootViewController(screen);
        ui::test::showWindow(&window, size);
        opened = runtime::test::runUntil([this] { return screen->hasOpened(); });
    }
    ~ScreenStage()
    {
        if (screen->saving())
            screen->saving()->cancelDraft();
        runtime::test::drainEvents();
    }

    std::shared_ptr<testing::RecordingVideoEditorDelegate> delegate =
        std::make_shared<testing::RecordingVideoEditorDelegate>();
    std::shared_ptr<testing::FakeDialogs> dialogs = std::make_shared<testing::FakeDialogs>();
    std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    ui::Window window;
    VideoEditorViewController* screen = nullptr;
    // Whether the media loaded within the wait.
    bool opened = false;

    EditorStore& store() const { return screen->store(); }
    // The toolbar's button with that title, in the bar or the wide layout's grid.
    EditorButton* toolbarButton(const QString& title) const
    {
        for (EditorButton* button : screen->toolsBar()->rowButtons())
            if (button->configuration().title == title)
                return button;
        for (const auto& [id, button] : screen->toolsBar()->gridButtons())
            if (button && button->configuration().title == title)
                return button;
        return nullptr;
    }
    QStringList calls() const { return delegate->names(); }
    void advance(runtime::Clock::Duration by)
    {
        runtime::test::drainEvents();
        clock->advance(by);
        runtime::test::drainEvents();
    }
    // A key as the window delivers it: the shortcut override first, then the press, both
    // to the focus widget (the window itself when nothing has the focus).
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
        QKeyEvent shortcut(QEvent::ShortcutOverride, key, modifiers, text);
        shortcut.ignore();
        QApplication::sendEvent(target, &shortcut);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(target, &release);
    }
};

} // namespace YDVideoEditor::test
