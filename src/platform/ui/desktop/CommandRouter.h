#pragma once
// Who performs a menu or key command: the responder chain of a window. A command is an
// action name ("uploadFiles:"), an optional value it carries (an editor command's raw
// value) and an optional sender object (an upload request). The chain of a window is,
// innermost first: the focus widget and every widget above it up to the window, each
// followed by the view controller whose view it is (when either implements
// CommandResponder); then the window's root view controller and the window's own
// responder; then the standard text and
// window commands; then the application's last responder; then the standard application
// commands. The first responder in that chain that can perform the command is its
// target; a command without a target does nothing and shows disabled.
//
//   class Shell : public ui::ViewController, public ui::CommandResponder { ... };
//   ui::CommandRouter::setLastResponder(appCommands);
//   ui::CommandRouter::send({.action = "newVideo:"}, window);
//
// Main thread only.

#include <any>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QVariant>

class QWidget;

namespace ui {

struct Command {
    QString action;
    // The value the command carries to its target.
    QVariant data = {};
    // The object that sent it, when the target reads it.
    std::any sender = {};
};

// How a command shows in a menu: its target may hide it or give it a title of the moment
// ("Show Sidebar" for "Hide Sidebar"); without a target it is disabled.
struct CommandState {
    bool enabled = false;
    bool hidden = false;
    // None: the item's own title.
    std::optional<QString> title = std::nullopt;
    friend bool operator==(const CommandState&, const CommandState&) = default;
};

class CommandResponder {
public:
    virtual ~CommandResponder() = default;
    virtual bool canPerform(const Command& command) const = 0;
    virtual void perform(const Command& command) = 0;
    // The target's say on how the command shows, after enabling.
    virtual void validate(const Command& command, CommandState& state) const;
};

namespace CommandRouter {

// Standard commands the platform answers itself.
inline constexpr const char* undo = "undo:";
inline constexpr const char* redo = "redo:";
inline constexpr const char* cut = "cut:";
inline constexpr const char* copy = "copy:";
inline constexpr const char* paste = "paste:";
inline constexpr const char* deleteText = "delete:";
inline constexpr const char* selectAll = "selectAll:";
inline constexpr const char* minimize = "performMiniaturize:";
inline constexpr const char* toggleFullScreen = "toggleFullScreen:";
inline constexpr const char* closeWindow = "performClose:";
inline constexpr const char* about = "orderFrontStandardAboutPanel:";
inline constexpr const char* quit = "terminate:";

// A responder of the window itself, asked right after its root view controller; kept
// while the window lives (none takes it away).
void setWindowResponder(QWidget* window, std::shared_ptr<CommandResponder> responder);
// The responder after every window's own chain; held weakly.
void setLastResponder(std::weak_ptr<CommandResponder> responder);
// What the standard About box says under the application's name and version (credits,
// licences); none by default.
void setAboutDetails(const QString& details);
// The responders of `window`'s chain (any widget: its window is used) that are not the
// platform's standard ones, innermost first, the last responder at the end.
std::vector<CommandResponder*> chain(QWidget* window);
// Performs the command by its target; false when nobody can.
bool send(const Command& command, QWidget* window);
CommandState state(const Command& command, QWidget* window);

} // namespace CommandRouter

} // namespace ui
