/*
 * Finds who should carry out a menu or keyboard command, by asking a chain of responders in order.
 * makeChain() builds that chain afresh for each question: the focused widget and its ancestors
 * with their view controllers, the root controller, the window's own responder, the standard text
 * and window commands, the last responder and finally About and Quit. send() lets the first one
 * whose canPerform() agrees perform the command, and state() lets the same one describe it, so a
 * menu item and its action agree on the target. The window responders, the last responder and the
 * About text are kept in function-local statics shared by all windows.
 */
#include "platform/ui/desktop/CommandRouter.h"

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <algorithm>
#include <unordered_map>

namespace ui {

// By default the state stays as the router filled it in, so a command that can be performed shows
// as enabled.
void CommandResponder::validate(const Command&, CommandState&) const {}

namespace {

std::weak_ptr<CommandResponder>& lastResponder()
{
    // Held weakly: once its owner lets go, lock() gives null and the chain is built without it.
    static std::weak_ptr<CommandResponder> responder;
    return responder;
}

std::unordered_map<QWidget*, std::shared_ptr<CommandResponder>>& windowResponders()
{
    static std::unordered_map<QWidget*, std::shared_ptr<CommandResponder>> responders;
    return responders;
}

bool is(const Command& command, const char* action) { return command.action == QLatin1String(action); }

// The Edit menu's commands for the focused text widget.
class TextCommands final : public CommandResponder {
public:
    explicit TextCommands(QWidget* focus) : focus_(focus) {}

    // Answering false passes the command further down the chain, so Copy with nothing selected may
    // still reach the last responder. A focus that is no text widget, or that has been destroyed,
    // takes nothing.
    bool canPerform(const Command& command) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(focus_)) {
            const bool editable = !line->isReadOnly();
            const bool selected = line->hasSelectedText();
            if (is(command, CommandRouter::undo))
                return editable && line->isUndoAvailable();
            if (is(command, CommandRouter::redo))
                return editable && line->isRedoAvailable();
            // QLineEdit cuts and copies only in Normal echo mode, so a password field must not
            // claim these commands and then do nothing.
            if (is(command, CommandRouter::cut) || is(command, CommandRouter::deleteText))
                return editable && selected && line->echoMode() == QLineEdit::Normal;
            if (is(command, CommandRouter::copy))
                return selected && line->echoMode() == QLineEdit::Normal;
            if (is(command, CommandRouter::paste))
                return editable && !QGuiApplication::clipboard()->text().isEmpty();
            if (is(command, CommandRouter::selectAll))
                return !line->text().isEmpty();
            return false;
        }
        const QTextDocument* document = nullptr;
        bool editable = false;
        bool selected = false;
        if (auto* plain = qobject_cast<QPlainTextEdit*>(focus_)) {
            document = plain->document();
            editable = !plain->isReadOnly();
            selected = plain->textCursor().hasSelection();
        } else if (auto* rich = qobject_cast<QTextEdit*>(focus_)) {
            document = rich->document();
            editable = !rich->isReadOnly();
            selected = rich->textCursor().hasSelection();
        } else {
            return false;
        }
        if (is(command, CommandRouter::undo))
            return editable && document->isUndoAvailable();
        if (is(command, CommandRouter::redo))
            return editable && document->isRedoAvailable();
        if (is(command, CommandRouter::cut) || is(command, CommandRouter::deleteText))
            return editable && selected;
        if (is(command, CommandRouter::copy))
            return selected;
        // Only text counts: a clipboard holding just an image leaves Paste untaken, even for a
        // rich text edit.
        if (is(command, CommandRouter::paste))
            return editable && !QGuiApplication::clipboard()->text().isEmpty();
        if (is(command, CommandRouter::selectAll))
            return !document->isEmpty();
        return false;
    }

    // Relies on canPerform() having agreed first: del(), for one, would delete the character after
    // the cursor if nothing were selected.
    void perform(const Command& command) override
    {
        if (auto* line = qobject_cast<QLineEdit*>(focus_)) {
            if (is(command, CommandRouter::undo)) line->undo();
            else if (is(command, CommandRouter::redo)) line->redo();
            else if (is(command, CommandRouter::cut)) line->cut();
            else if (is(command, CommandRouter::copy)) line->copy();
            else if (is(command, CommandRouter::paste)) line->paste();
            else if (is(command, CommandRouter::deleteText)) line->del();
            else if (is(command, CommandRouter::selectAll)) line->selectAll();
            return;
        }
        // A generic lambda, because the two edit classes have these methods by the same names but
        // no common base that declares them.
        auto run = [&](auto* edit) {
            if (is(command, CommandRouter::undo)) edit->undo();
            else if (is(command, CommandRouter::redo)) edit->redo();
            else if (is(command, CommandRouter::cut)) edit->cut();
            else if (is(command, CommandRouter::copy)) edit->copy();
            else if (is(command, CommandRouter::paste)) edit->paste();
            else if (is(command, CommandRouter::deleteText)) edit->textCursor().removeSelectedText();
            else if (is(command, CommandRouter::selectAll)) edit->selectAll();
        };
        if (auto* plain = qobject_cast<QPlainTextEdit*>(focus_))
            run(plain);
        else if (auto* rich = qobject_cast<QTextEdit*>(focus_))
            run(rich);
    }

private:
    QPointer<QWidget> focus_;
};

// Minimize and Full Screen for the window.
class WindowCommands final : public CommandResponder {
public:
    explicit WindowCommands(QWidget* window) : window_(window) {}
    bool canPerform(const Command& command) const override
    {
        // Claimed whatever state the window is in; whether a full screen toggle enters or leaves
        // is decided in perform().
        return window_ && (is(command, CommandRouter::minimize) || is(command, CommandRouter::toggleFullScreen) ||
                           is(command, CommandRouter::closeWindow));
    }
    void perform(const Command& command) override
    {
        if (!window_)
            return;
        if (is(command, CommandRouter::minimize))
            window_->showMinimized();
        else if (is(command, CommandRouter::toggleFullScreen))
            window_->isFullScreen() ? window_->showNormal() : window_->showFullScreen();
        else if (is(command, CommandRouter::closeWindow))
            window_->close();
    }

private:
    QPointer<QWidget> window_;
};

QString& aboutDetails()
{
    // Read when the About box is built, so a change shows in the next box and not in one already
    // open.
    static QString details;
    return details;
}

// The width goes to a spacer in an extra row across all the grid's columns, because QMessageBox
// works out its own size from its layout and a minimum width set on the box would not hold.
constexpr int aboutWidth = 420;

// About and Quit, after everything else.
class ApplicationCommands final : public CommandResponder {
public:
    explicit ApplicationCommands(QWidget* window) : window_(window) {}
    bool canPerform(const Command& command) const override
    {
        return is(command, CommandRouter::about) || is(command, CommandRouter::quit);
    }
    void perform(const Command& command) override
    {
        if (is(command, CommandRouter::quit)) {
            QCoreApplication::quit();
            return;
        }
        // The name is escaped below because the box shows its text as rich text, where a "<" or
        // "&" in it would be read as markup.
        const QString name = applicationName();
        const QString version = QCoreApplication::applicationVersion();
        // Titled with the marker last, as every window is (Window.h).
        auto* box = new QMessageBox(QMessageBox::NoIcon, QObject::tr("About %1").arg(name) + applicationTitleMarker(),
                                    QStringLiteral("<b>%1</b>").arg(name.toHtmlEscaped()), QMessageBox::Ok, window_);
        box->setObjectName(QStringLiteral("ui.about"));
        box->setTextFormat(Qt::RichText);
        QStringList lines;
        if (!version.isEmpty())
            lines << QObject::tr("Version %1").arg(version);
        if (!aboutDetails().isEmpty())
            lines << aboutDetails();
        box->setInformativeText(lines.join(QStringLiteral("\n\n")));
        if (const QIcon icon = QGuiApplication::windowIcon(); !icon.isNull())
            box->setIconPixmap(icon.pixmap(64, 64));
        // Wide enough that its title shows whole in the window manager's bar.
        if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
            grid->addItem(new QSpacerItem(aboutWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                          grid->columnCount());
        // open() returns at once and this responder is gone when send() returns, so the box has to
        // delete itself.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open(); // never blocks the loop
    }

private:
    QPointer<QWidget> window_;
};

// The standard responders live for one question only.
struct Chain {
    // Plain pointers into the owners below and to responders owned elsewhere. Moving a Chain keeps
    // them valid, since the owned objects stay where they are on the heap.
    std::vector<CommandResponder*> responders;
    std::unique_ptr<TextCommands> text;
    std::unique_ptr<WindowCommands> windowCommands;
    std::unique_ptr<ApplicationCommands> application;
    // A strong reference, so that the last responder stays alive while this chain is in use.
    std::shared_ptr<CommandResponder> last;
};

// Drops null, which a failed cast or an expired responder gives, and repeats. The first place
// wins: a window's responder that is also the last responder is asked at the earlier point.
void add(std::vector<CommandResponder*>& responders, CommandResponder* responder)
{
    if (responder && std::find(responders.begin(), responders.end(), responder) == responders.end())
        responders.push_back(responder);
}

// Accepts any widget and works from its window. With null, only the last responder and the
// application's commands are in the chain.
Chain makeChain(QWidget* widget)
{
    Chain chain;
    QWidget* window = widget ? widget->window() : nullptr;
    if (window) {
        // The window's own focus widget and not the application's, so the target is still found
        // while a menu or another window has the keyboard. With none, the walk starts at the
        // window itself.
        QWidget* focus = window->focusWidget();
        if (!focus || focus->window() != window)
            focus = window;
        // Stops at the window: a dialog's parentWidget() is the window it belongs to, and going on
        // would send the dialog's commands there.
        for (QWidget* each = focus; each; each = each == window ? nullptr : each->parentWidget()) {
            add(chain.responders, dynamic_cast<CommandResponder*>(each));
            if (ViewController* controller = ViewController::owning(each); controller && controller->viewIfLoaded() == each)
                add(chain.responders, dynamic_cast<CommandResponder*>(controller));
        }
        // Reaches the root controller even when the focus lies outside its view; if the walk
        // already met it, add() leaves it in its earlier place.
        if (auto* root = dynamic_cast<Window*>(window))
            add(chain.responders, dynamic_cast<CommandResponder*>(root->rootViewController()));
        if (const auto own = windowResponders().find(window); own != windowResponders().end())
            add(chain.responders, own->second.get());
        // The standard commands come after the widgets, the controllers and the window's
        // responder, so any of those can take Copy or Close for itself.
        chain.text = std::make_unique<TextCommands>(focus);
        chain.windowCommands = std::make_unique<WindowCommands>(window);
        chain.responders.push_back(chain.text.get());
        chain.responders.push_back(chain.windowCommands.get());
    }
    chain.last = lastResponder().lock();
    add(chain.responders, chain.last.get());
    chain.application = std::make_unique<ApplicationCommands>(window);
    chain.responders.push_back(chain.application.get());
    return chain;
}

} // namespace

void CommandRouter::setWindowResponder(QWidget* window, std::shared_ptr<CommandResponder> responder)
{
    auto& responders = windowResponders();
    if (!responder) {
        responders.erase(window);
        return;
    }
    // Connected only when the window has no entry, so replacing a responder adds no second
    // connection; the test must come before the assignment that creates the entry. Erasing on
    // destruction keeps a later widget at the same address from inheriting the responder.
    if (!responders.contains(window))
        QObject::connect(window, &QObject::destroyed, [window] { windowResponders().erase(window); });
    responders[window] = std::move(responder);
}

void CommandRouter::setAboutDetails(const QString& details) { aboutDetails() = details; }

void CommandRouter::setLastResponder(std::weak_ptr<CommandResponder> responder)
{
    lastResponder() = std::move(responder);
}

std::vector<CommandResponder*> CommandRouter::chain(QWidget* window)
{
    // Only the widgets' and controllers' own responders outlive this call.
    Chain made = makeChain(window);
    std::vector<CommandResponder*> kept;
    // The standard responders are destroyed with `made` on return, so their pointers must not be
    // handed out.
    for (CommandResponder* responder : made.responders)
        if (responder != made.text.get() && responder != made.windowCommands.get() &&
            responder != made.application.get())
            kept.push_back(responder);
    return kept;
}

// Returns whether someone took the command. `made` has to live through perform(), as it owns the
// standard responders and holds the last one.
bool CommandRouter::send(const Command& command, QWidget* window)
{
    Chain made = makeChain(window);
    for (CommandResponder* responder : made.responders)
        if (responder->canPerform(command)) {
            responder->perform(command);
            return true;
        }
    return false;
}

CommandState CommandRouter::state(const Command& command, QWidget* window)
{
    Chain made = makeChain(window);
    for (CommandResponder* responder : made.responders)
        if (responder->canPerform(command)) {
            // Starts enabled because the responder has agreed to perform. If validate() then
            // disables the command the search still ends here, and responders further down are not
            // asked. With no taker, the caller gets a default CommandState.
            CommandState state{.enabled = true};
            responder->validate(command, state);
            return state;
        }
    return {};
}

} // namespace ui
