#pragma once
// The editor's keyboard and menu commands. The host decides the bindings (the
// configuration's keyCommands; none means the editor takes no keys); each becomes a
// QAction with the binding's shortcut (Command is Ctrl here) and the command's raw value
// as its data, and the screen takes ShortcutOverride for them so arrows, Escape and
// Delete reach the editor before a focused widget's own handling. canPerform says
// whether a command may run now (never while text input has the focus, a dialog is up,
// or the edit has not opened), perform runs it through the editor's parts, state gives
// the check mark of the toggles.
//
// What it drives of parts other modules own (timeline zoom and playhead, the sheet
// host's panel, safe zones, Show cuts, selectable clips, playback and the playhead's
// followers) goes through EditorCommandParts, which the screen implements. Main thread.
//
//     auto commands = std::make_shared<EditorCommands>(context, toolbar, transport, parts, host);
//     for (QAction* action : commands->keyCommands()) screen->addAction(action);
//     if (auto c = editorCommandFromRawValue(raw); c && commands->canPerform(*c)) commands->perform(*c);

#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/store/EditorKeyCommand.h"
#include "YDVideoEditor/store/look/EditorToolbar.h"
#include "YDVideoEditor/store/look/EditorTopBar.h"
#include "YDVideoEditor/playback/Transport.h"
#include "edit-model/YDVideoEditModel/values/SafeZone.h"
#include "platform/ui/ViewController.h"

#include <QAction>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class QEvent;
class QKeyEvent;

namespace YDVideoEditor {

// The editor screen as the commands need it.
class EditorCommandsHost {
public:
    virtual ~EditorCommandsHost() = default;
    virtual bool hasOpened() const = 0;
    virtual bool isFindingOriginals() const = 0;
    virtual EditorTopBar* topBar() = 0;
    virtual void startExport() = 0;
    // The screen's view, then the view of every controller in its presented chain.
    virtual std::vector<QWidget*> keyViews() const = 0;
    virtual ui::ViewController* presentedViewController() const = 0;
};

class EditorCommandParts {
public:
    virtual ~EditorCommandParts() = default;
    // Timeline.
    virtual double pointsPerSecond() const = 0;
    virtual bool canZoomOut() const = 0;
    virtual void setZoom(double pointsPerSecond) = 0;
    virtual double playheadTime() const = 0;
    virtual void setPlayheadTime(double seconds) = 0;
    // The sheet host's active panel: whether there is one, and closing it (the
    // inspector's close action, else dismissing it).
    virtual bool hasActivePanel() const = 0;
    virtual void closeActivePanel() = 0;
    // Safe zones; none when that feature is off. The choice is written and announced.
    virtual bool hasSafeZones() const = 0;
    virtual std::optional<YDVideoEditModel::SafeZone::Platform> safeZonePlatform() const = 0;
    virtual void chooseSafeZone(std::optional<YDVideoEditModel::SafeZone::Platform> platform) = 0;
    // Show cuts; none when that feature is off.
    virtual bool hasShowCuts() const = 0;
    // The script has lines and the cut sheet is not showing.
    virtual bool canToggleShowCuts() const = 0;
    virtual bool isShowingCuts() const = 0;
    virtual void toggleShowCuts() = 0;
    // Background removal's selectable clips, in order.
    virtual std::vector<QUuid> selectableClipIDs() const = 0;
    // Playback.
    virtual void togglePlayback() = 0;
    // Clears the stop time; when playing, pauses and reports not playing.
    virtual void stopPlayback() = 0;
    virtual void seekExact(double seconds) = 0;
    // The playhead's followers after a step: preview gestures, script, keyframes.
    virtual void followPlayhead(double seconds) = 0;
};

class EditorCommands : public std::enable_shared_from_this<EditorCommands> {
public:
    enum class State { on, off };

    EditorCommands(EditorContext context, QPointer<EditorToolbar> toolsBar, std::shared_ptr<Transport> transport,
                   std::shared_ptr<EditorCommandParts> parts, std::weak_ptr<EditorCommandsHost> host);
    ~EditorCommands();

    // One action per configured binding, made on first use and kept; each triggers
    // perform when canPerform allows. Parent them where they should fire.
    const std::vector<QAction*>& keyCommands();
    bool canPerform(EditorCommand command) const;
    void perform(EditorCommand command);
    std::optional<State> state(EditorCommand command) const;
    bool acceptsKeys() const;
    bool canSelectAll() const;
    void selectAll();
    bool textInputHasFocus() const;

    // Whether a ShortcutOverride for this key is taken: a binding uses it and no text
    // input has the focus.
    bool takesShortcutOverride(const QKeyEvent& event);
    // Takes those overrides for `view` and everything inside it, so the bound keys reach
    // the actions before a focused widget's own handling. Ends with the view.
    void takeKeysFirst(QWidget* view);

    // The shortcut of a binding: its modifiers (the host passes Command as Ctrl) and its
    // input, a character ("=", "b") or a key's portable name ("Left", "Esc", "Del").
    static QKeySequence keySequence(const EditorKeyCommand& binding);

private:
    void step(double seconds);
    bool hostIsUsable() const;

    EditorContext context_;
    QPointer<EditorToolbar> toolsBar_;
    std::shared_ptr<Transport> transport_;
    std::shared_ptr<EditorCommandParts> parts_;
    std::weak_ptr<EditorCommandsHost> host_;
    std::vector<std::unique_ptr<QAction>> ownedActions_;
    std::optional<std::vector<QAction*>> keyCommands_;
};

} // namespace YDVideoEditor
