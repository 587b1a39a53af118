#include "Pellora/drive/TestDriver.h"

#include "YDVideoCapture/teleprompter/TeleprompterView.h"
#include "platform/runtime/Logger.h"
#include "platform/ui/IdentifiedElement.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/nodes/Node.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Pellora::drive {

namespace {

using json::Json;

const runtime::Logger& driveLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("drive"));
    return log;
}

Json failure(const QString& why) { return Json{{"ok", false}, {"error", why}}; }
Json success() { return Json{{"ok", true}}; }

// A click with the command's button at a point of `widget`.
void click(QWidget* widget, QPointF point, Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        ui::test::rightClick(widget, point);
    else
        ui::test::tap(widget, point);
}

// Refuses what a socket path must not be; makes a missing folder, 0700. A stale socket
// of ours (a killed run's) is removed.
bool prepareSocketPath(const QString& path, QString* why)
{
    const QFileInfo info(path);
    const QByteArray native = QFile::encodeName(path);
    if (!QDir::isAbsolutePath(path) || info.fileName().isEmpty() || native.size() >= qsizetype(sizeof(sockaddr_un::sun_path))) {
        *why = QStringLiteral("the driver's socket must be an absolute path shorter than %1 bytes").arg(sizeof(sockaddr_un::sun_path));
        return false;
    }
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
        *why = QStringLiteral("the driver's folder %1 cannot be made").arg(info.absolutePath());
        return false;
    }
    struct stat status {};
    if (::lstat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid()
        || (status.st_mode & 077) != 0) {
        *why = QStringLiteral("the driver's folder %1 must be this user's and closed to others (0700)").arg(info.absolutePath());
        return false;
    }
    if (::lstat(native.constData(), &status) != 0) {
        if (errno == ENOENT)
            return true;
        *why = QStringLiteral("the driver's socket path cannot be read");
        return false;
    }
    if (!S_ISSOCK(status.st_mode) || status.st_uid != ::getuid()) {
        *why = QStringLiteral("%1 exists and is not a socket of this user's").arg(path);
        return false;
    }
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(500)) {
        *why = QStringLiteral("another driver listens at %1").arg(path);
        return false;
    }
    if (::unlink(native.constData()) != 0) {
        *why = QStringLiteral("the stale socket %1 cannot be removed").arg(path);
        return false;
    }
    return true;
}

QString identifierOf(const QWidget* widget)
{
    return widget->objectName().isEmpty() ? widget->accessibleName() : widget->objectName();
}

// Visible views carrying `identifier`, in the order of the visible windows.
std::vector<QWidget*> viewsWith(const QString& identifier)
{
    std::vector<QWidget*> found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (window->objectName() == identifier || window->accessibleName() == identifier)
            found.push_back(window);
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (child->isVisible() && (child->objectName() == identifier || child->accessibleName() == identifier))
                found.push_back(child);
        }
    }
    return found;
}

// A view inside one that lets presses through (a cell fading out of its list) is not one
// a user could press or drop on: the first named view that can be is, else the first.
// Where a named view holds another of the same name (a prompt and its confirming
// button), the inner one is what a user presses.
QWidget* firstPressable(const std::vector<QWidget*>& views)
{
    const auto holdsAnother = [&views](QWidget* named) {
        return std::any_of(views.begin(), views.end(),
                           [named](QWidget* other) { return other != named && named->isAncestorOf(other); });
    };
    const auto pressable = std::find_if(views.begin(), views.end(), [&](QWidget* named) {
        for (QWidget* above = named->parentWidget(); above; above = above->parentWidget())
            if (above->testAttribute(Qt::WA_TransparentForMouseEvents))
                return false;
        return !holdsAnother(named);
    });
    return pressable != views.end() ? *pressable : views.front();
}

// A drawn element that names itself, and the node view that draws it.
struct NamedNode {
    ui::NodeView* view = nullptr;
    ui::Node* node = nullptr;
    QString identifier;
};

// The named nodes a user could see: not hidden, not transparent, and partly inside
// their view. Bounded, as a long timeline holds many.
std::vector<NamedNode> visibleNamedNodes()
{
    std::vector<NamedNode> found;
    const std::function<void(ui::NodeView*, ui::Node*)> walk = [&](ui::NodeView* view, ui::Node* node) {
        if (found.size() >= 1000 || node->isHidden() || node->alpha() <= 0.01)
            return;
        if (const auto* named = dynamic_cast<const ui::IdentifiedElement*>(node)) {
            if (node->frameInView().intersects(QRectF(view->rect())))
                found.push_back({view, node, named->accessibilityIdentifier()});
        }
        for (const auto& child : node->children())
            walk(view, child.get());
    };
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        // NodeView has no meta-object of its own, so findChildren cannot pick it out.
        for (QWidget* child : window->findChildren<QWidget*>())
            if (auto* view = dynamic_cast<ui::NodeView*>(child); view && view->isVisible() && view->rootNode())
                walk(view, view->rootNode());
    }
    return found;
}

std::vector<NamedNode> nodesWith(const QString& identifier)
{
    std::vector<NamedNode> found;
    for (NamedNode& named : visibleNamedNodes())
        if (named.identifier == identifier)
            found.push_back(named);
    return found;
}

// The action of an open menu whose object name, else whose text without its mnemonic
// mark, is `identifier` (a menu item's accessible name is its text).
std::optional<std::pair<QMenu*, QAction*>> menuItemWith(const QString& identifier)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* menu = qobject_cast<QMenu*>(window);
        if (!menu || !menu->isVisible())
            continue;
        for (QAction* action : menu->actions()) {
            if (!action->isVisible() || !action->isEnabled() || action->isSeparator())
                continue;
            const QString name = action->objectName().isEmpty() ? QString(action->text()).remove(QLatin1Char('&'))
                                                                 : action->objectName();
            if (name == identifier)
                return std::pair{menu, action};
        }
    }
    return std::nullopt;
}

// Every identifier on screen, for the message of a miss (bounded: a long list helps nobody).
Json identifiersOnScreen()
{
    QStringList names;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        QList<QWidget*> views = window->findChildren<QWidget*>();
        views.prepend(window);
        for (QWidget* view : views) {
            const QString name = identifierOf(view);
            if (view->isVisible() && !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && !names.contains(name))
                names << name;
        }
    }
    for (const NamedNode& named : visibleNamedNodes())
        if (!named.identifier.isEmpty() && !names.contains(named.identifier))
            names << named.identifier;
    names = names.mid(0, 200);
    Json list = Json::array();
    for (const QString& name : names)
        list.push_back(name);
    return list;
}

Json missing(const QString& identifier)
{
    Json answer = failure(QStringLiteral("no visible view \"%1\"").arg(identifier));
    answer["onScreen"] = identifiersOnScreen();
    return answer;
}

QString textOf(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    // The kit's own label paints its text itself.
    if (const auto* label = dynamic_cast<const ui::Label*>(widget))
        return label->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        return field->text();
    return {};
}

// Which window a view is in, as the screenshot names it: titles repeat (an editor window
// and the main window on its video's page), so a picture matched by title alone could be
// cut from the wrong one.
std::string windowIdOf(const QWidget* window)
{
    return QString::number(reinterpret_cast<quintptr>(window), 16).toStdString();
}

// What a wait compares: the view's texts and state, not where it sits.
Json stateOf(const QWidget* widget)
{
    Json state{{"identifier", identifierOf(widget)},
               {"class", widget->metaObject()->className()},
               {"enabled", widget->isEnabled()},
               {"text", textOf(widget)}};
    if (const auto* view = dynamic_cast<const ui::View*>(widget)) {
        state["label"] = view->accessibilityLabel();
        state["value"] = view->accessibilityValue();
        state["selected"] = view->accessibilityTraits().testFlag(ui::AccessibilityTrait::selected);
    }
    return state;
}

Json stateOf(const NamedNode& named)
{
    return Json{{"identifier", named.identifier},
                {"class", "node"},
                {"label", named.node->accessibilityLabel()},
                {"value", named.node->accessibilityValue()},
                {"selected", named.node->accessibilityTraits().testFlag(ui::AccessibilityTrait::selected)}};
}

// The part of the node its view shows, in the view's coordinates.
QRectF shownFrame(const NamedNode& named)
{
    return named.node->frameInView().intersected(QRectF(named.view->rect()));
}

Json describe(const NamedNode& named)
{
    Json description = stateOf(named);
    const QRectF shown = shownFrame(named);
    const QPoint origin = named.view->mapTo(named.view->window(), shown.topLeft().toPoint());
    description["frame"] = Json::array({origin.x(), origin.y(), qRound(shown.width()), qRound(shown.height())});
    // Whether all of it shows, or its view cuts part of it off (scrolled, or still moving in).
    description["whole"] = QRectF(named.view->rect()).contains(named.node->frameInView());
    // Whether a view laid over it (a loading view, a sheet) would take a press in its middle.
    QWidget* window = named.view->window();
    QWidget* hit = window->childAt(named.view->mapTo(window, shown.center().toPoint()));
    description["covered"] = hit != named.view && !named.view->isAncestorOf(hit);
    description["window"] = window->windowTitle();
    description["windowId"] = windowIdOf(window);
    return description;
}

Json describe(const QWidget* widget)
{
    Json description = stateOf(widget);
    // How far voice follow has dimmed the script, in characters: no text of the view says it.
    if (const auto* teleprompter = dynamic_cast<const YDVideoCapture::TeleprompterView*>(widget))
        description["heard"] = teleprompter->heardEnd();
    const QRect frame(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    description["frame"] = Json::array({frame.x(), frame.y(), frame.width(), frame.height()});
    description["window"] = widget->window()->windowTitle();
    description["windowId"] = windowIdOf(widget->window());
    return description;
}

Json stateFor(const QString& identifier)
{
    Json views = Json::array();
    for (QWidget* view : viewsWith(identifier))
        views.push_back(stateOf(view));
    for (const NamedNode& named : nodesWith(identifier))
        views.push_back(stateOf(named));
    return views;
}

// The view's middle, when it lies in its window: where a user would point.
std::optional<QPointF> pointIn(QWidget* widget)
{
    const QPointF middle = QRectF(widget->rect()).center();
    const QPoint inWindow = widget->mapTo(widget->window(), middle.toPoint());
    if (!widget->window()->rect().contains(inWindow))
        return std::nullopt;
    return middle;
}

// The view keys go to: the named one (focused first), else the focused one.
QWidget* keyTarget(const QString& identifier, Json* miss)
{
    if (identifier.isEmpty()) {
        if (QWidget* focused = QApplication::focusWidget())
            return focused;
        *miss = failure(QStringLiteral("no view has the keyboard focus"));
        return nullptr;
    }
    const auto views = viewsWith(identifier);
    if (views.empty()) {
        *miss = missing(identifier);
        return nullptr;
    }
    QWidget* view = views.front();
    view->window()->activateWindow();
    view->setFocus(Qt::OtherFocusReason);
    QWidget* focused = view->focusProxy() ? view->focusProxy() : view;
    return focused;
}

QFileDialog* openFileDialog()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Types the paths into the dialog's name field and accepts it, as a user would.
Json answerDialog(QFileDialog* dialog, const QStringList& paths)
{
    const QString folder = QFileInfo(paths.front()).absolutePath();
    QStringList names;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.absolutePath() != folder)
            return failure(QStringLiteral("the paths for a file dialog must share one folder"));
        // The dialog would answer a missing file with a modal message box, which blocks.
        if (!info.exists())
            return failure(QStringLiteral("%1 does not exist").arg(path));
        if (info.fileName().contains(QLatin1Char('"')))
            return failure(QStringLiteral("a file dialog cannot take a name with a '\"'"));
        names << info.fileName();
    }
    QPointer<QFileDialog> guard(dialog);
    dialog->setDirectory(folder);
    const QString typed =
        names.size() == 1 ? names.front() : QLatin1Char('"') + names.join(QStringLiteral("\" \"")) + QLatin1Char('"');
    // The name field, as a user types into it; selectFile() leaves a focused field alone.
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        field->setText(typed);
    else
        dialog->selectFile(typed);
    // QFileDialog::accept is protected; QDialog's is the same slot a user's OK reaches.
    static_cast<QDialog*>(dialog)->accept();
    if (guard && guard->isVisible())
        return failure(QStringLiteral("the file dialog did not take the paths"));
    Json answer = success();
    answer["answered"] = true;
    return answer;
}

// Runs `then` once the events posted so far, and those their handlers post in turn, have
// been handled: a low-priority posted event comes after every other event waiting, and
// it goes round a few times so that work deferred by deferred work runs too. It asks
// nothing of the dispatcher, so it holds whether the loop runs in exec() or in a host's
// processEvents().
class IdleHop : public QObject {
public:
    static void after(QObject* context, std::function<void()> then)
    {
        auto* hop = new IdleHop(std::move(then));
        QObject::connect(context, &QObject::destroyed, hop, [hop] { hop->then_ = nullptr; });
        hop->post();
    }

    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (--roundsLeft_ > 0) {
            post();
        } else {
            if (then_)
                then_();
            deleteLater();
        }
        return true;
    }

private:
    explicit IdleHop(std::function<void()> then) : then_(std::move(then)) {}
    void post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority); }

    std::function<void()> then_;
    int roundsLeft_ = 3;
};

// One client of the socket: its lines, run one at a time, answered in order.
class DriveConnection : public QObject {
public:
    DriveConnection(QLocalSocket* socket, TestDriver* driver) : socket_(socket), driver_(driver)
    {
        socket_->setParent(this);
        connect(socket_, &QLocalSocket::readyRead, this, [this] { read(); });
        connect(socket_, &QLocalSocket::disconnected, this, &QObject::deleteLater);
    }

private:
    void read()
    {
        buffer_ += socket_->readAll();
        if (buffer_.indexOf('\n') < 0 && buffer_.size() > maxDriveLineBytes) {
            buffer_.clear();
            write(failure(QStringLiteral("a line is longer than %1 bytes").arg(maxDriveLineBytes)));
            socket_->disconnectFromServer();
            return;
        }
        // From the loop, not from inside readyRead: the socket does not emit it again while
        // a handler of it runs, so a press that opens a menu with a loop of its own would
        // never see the next line, the one that picks the menu's item.
        QMetaObject::invokeMethod(this, [this] { next(); }, Qt::QueuedConnection);
    }

    void next()
    {
        const qsizetype end = buffer_.indexOf('\n');
        if (busy_ || end < 0)
            return;
        const QByteArray line = buffer_.left(end);
        buffer_.remove(0, end + 1);
        busy_ = true;
        auto answer = [this, alive = ui::watch(this)](Json reply) {
            if (!alive)
                return;
            IdleHop::after(this, ui::guarded(alive, [this, reply = std::move(reply)] {
                write(reply);
                busy_ = false;
                next();
            }));
        };
        try {
            driver_->run(parseDriveCommand(line), answer);
        } catch (const DriveCommandError& error) {
            answer(failure(QString::fromStdString(error.what())));
        }
    }

    void write(const Json& reply)
    {
        QByteArray bytes = json::dumpBytes(reply);
        bytes += '\n';
        socket_->write(bytes);
        socket_->flush();
    }

    QLocalSocket* socket_;
    TestDriver* driver_;
    QByteArray buffer_;
    bool busy_ = false;
};

} // namespace

TestDriver::~TestDriver()
{
    if (server_)
        server_->close();
}

std::unique_ptr<TestDriver> TestDriver::listen(const QString& socketPath, QString* why)
{
    if (!prepareSocketPath(socketPath, why))
        return nullptr;
    std::unique_ptr<TestDriver> driver(new TestDriver);
    driver->server_ = std::make_unique<QLocalServer>();
    driver->server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!driver->server_->listen(socketPath)) {
        *why = QStringLiteral("the driver cannot listen at %1: %2").arg(socketPath, driver->server_->errorString());
        return nullptr;
    }
    ::chmod(QFile::encodeName(socketPath).constData(), 0600);
    QObject::connect(driver->server_.get(), &QLocalServer::newConnection, driver.get(), [raw = driver.get()] { raw->accept(); });
    driveLog().notice("The test driver listens");
    return driver;
}

void TestDriver::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection())
        new DriveConnection(socket, this);
}

void TestDriver::run(const DriveCommand& command, std::function<void(Json)> answer)
{
    switch (command.kind) {
    case DriveCommand::Kind::find:
        answer(find(command.identifier));
        return;
    case DriveCommand::Kind::tap: {
        // The answer is on its way before the press: it waits for the events the press
        // posts all the same, and a press that opens a menu running a loop of its own
        // is answered from inside that loop instead of once the menu has closed.
        std::function<void()> press;
        answer(tap(command, &press));
        if (press)
            press();
        return;
    }
    case DriveCommand::Kind::type:
        answer(type(command));
        return;
    case DriveCommand::Kind::key:
        answer(key(command));
        return;
    case DriveCommand::Kind::drop:
        answer(drop(command));
        return;
    case DriveCommand::Kind::minimize:
        answer(minimize(command.identifier));
        return;
    case DriveCommand::Kind::close:
        answer(close(command.identifier));
        return;
    case DriveCommand::Kind::answerFileDialog:
        answer(answerFileDialog(command.paths));
        return;
    case DriveCommand::Kind::wait:
        wait(command, std::move(answer));
        return;
    case DriveCommand::Kind::screenshot:
        answer(screenshot(command.name));
        return;
    case DriveCommand::Kind::scroll:
        scroll(command.identifier, std::move(answer));
        return;
    case DriveCommand::Kind::clipboard:
        // What a paste would give: a copy action's result, read where the user would.
        answer(Json{{"ok", true}, {"text", QGuiApplication::clipboard()->text()}});
        return;
    case DriveCommand::Kind::drag: {
        // Answered before the drag, as a tap is: the drag's events come after.
        std::function<void()> run;
        answer(drag(command, &run));
        if (run)
            run();
        return;
    }
    }
}

Json TestDriver::drag(const DriveCommand& command, std::function<void()>* run)
{
    const auto views = viewsWith(command.identifier);
    if (views.empty())
        return missing(command.identifier);
    QWidget* view = firstPressable(views);
    if (!pointIn(view))
        return failure(QStringLiteral("\"%1\" lies outside its window").arg(command.identifier));
    // The far edges are a half point in, so the last move still lands on the view.
    const auto inside = [](double fraction, int length) { return std::min(fraction * length, length - 0.5); };
    const QPointF from(command.from * view->width(), inside(command.fromY, view->height()));
    const QPointF to(inside(command.to, view->width()), inside(command.toY, view->height()));
    Json answer = success();
    answer["view"] = describe(view);
    // Pressed, moved in steps as a hand moves, released: through the window's hit test.
    *run = [held = QPointer<QWidget>(view), from, to] {
        if (held)
            ui::test::drag(held, from, to, 8);
    };
    return answer;
}

Json TestDriver::find(const QString& identifier) const
{
    const auto views = viewsWith(identifier);
    const auto nodes = nodesWith(identifier);
    if (views.empty() && nodes.empty())
        return missing(identifier);
    Json answer = success();
    answer["count"] = views.size() + nodes.size();
    answer["view"] = views.empty() ? describe(nodes.front()) : describe(views.front());
    return answer;
}

Json TestDriver::tap(const DriveCommand& command, std::function<void()>* press)
{
    const auto views = viewsWith(command.identifier);
    if (views.empty()) {
        // An item of an open menu, pressed where the menu draws it.
        if (const auto item = menuItemWith(command.identifier)) {
            QPointer<QMenu> menu(item->first);
            const QPointF middle = QRectF(menu->actionGeometry(item->second)).center();
            Json answer = success();
            answer["view"] = Json{{"identifier", command.identifier}, {"class", "QAction"}, {"text", item->second->text()}};
            *press = [menu, middle, button = command.button] {
                if (menu)
                    click(menu, middle, button);
            };
            return answer;
        }
        // A drawn element: pressed in the middle of the part its view shows, through the
        // view's own hit test.
        const auto nodes = nodesWith(command.identifier);
        if (nodes.empty())
            return missing(command.identifier);
        const NamedNode& named = nodes.front();
        const QPointF middle = shownFrame(named).center();
        QWidget* window = named.view->window();
        const QPoint inWindow = named.view->mapTo(window, middle.toPoint());
        if (!window->rect().contains(inWindow))
            return failure(QStringLiteral("\"%1\" lies outside its window").arg(command.identifier));
        // A view over it there would take the press: say so rather than press something else.
        QWidget* hit = window->childAt(inWindow);
        if (hit != named.view && !named.view->isAncestorOf(hit))
            return failure(QStringLiteral("\"%1\" is covered where it shows").arg(command.identifier));
        Json answer = success();
        answer["view"] = describe(named);
        *press = [view = QPointer<ui::NodeView>(named.view), middle, button = command.button] {
            if (view)
                click(view, middle, button);
        };
        return answer;
    }
    QWidget* view = firstPressable(views);
    const auto point = pointIn(view);
    if (!point)
        return failure(QStringLiteral("\"%1\" lies outside its window").arg(command.identifier));
    Json answer = success();
    answer["view"] = describe(view);
    // A view laid over it takes the press, as it would take a user's; the answer says
    // whether the press reaches a view of that name (a label that lets presses through
    // passes them to the view under it) and, when not, which view takes it. The press
    // goes where the kit's hit test sends it, else to the view Qt finds there.
    QWidget* window = view->window();
    const QPoint inWindow = view->mapTo(window, point->toPoint());
    QWidget* hit = ui::hitTestWidget(window, inWindow);
    if (!hit)
        hit = window->childAt(inWindow);
    if (!hit)
        hit = window;
    const bool reached = std::any_of(views.begin(), views.end(), [hit](QWidget* named) {
        return named == hit || named->isAncestorOf(hit)
               || (named->testAttribute(Qt::WA_TransparentForMouseEvents) && hit->isAncestorOf(named));
    });
    answer["reached"] = reached;
    if (!reached)
        answer["pressed"] = describe(hit);
    *press = [guard = QPointer<QWidget>(view), at = *point, button = command.button] {
        if (guard)
            click(guard, at, button);
    };
    return answer;
}

Json TestDriver::type(const DriveCommand& command)
{
    Json miss;
    QWidget* target = keyTarget(command.identifier, &miss);
    if (!target)
        return miss;
    QPointer<QWidget> guard(target);
    for (const char32_t character : command.text.toUcs4()) {
        if (!guard)
            return failure(QStringLiteral("the view went away while typing"));
        ui::test::keyClick(target, 0, QString::fromUcs4(&character, 1));
    }
    return success();
}

Json TestDriver::key(const DriveCommand& command)
{
    Json miss;
    QWidget* target = keyTarget(command.identifier, &miss);
    if (!target)
        return miss;
    const int code = command.key.key();
    const QString text = code == Qt::Key_Space ? QStringLiteral(" ") : QString();
    // As a real press: a menu item's key (Ctrl+W, Ctrl+S) takes it before the view does.
    ui::test::keyClickThroughShortcuts(target, code, text, command.key.keyboardModifiers());
    return success();
}

Json TestDriver::close(const QString& identifier)
{
    const auto views = viewsWith(identifier);
    if (views.empty())
        return missing(identifier);
    // A close event, as the window manager sends one: the window may refuse it.
    views.front()->window()->close();
    return success();
}

Json TestDriver::minimize(const QString& identifier)
{
    const auto views = viewsWith(identifier);
    if (views.empty())
        return missing(identifier);
    views.front()->window()->showMinimized();
    return success();
}

Json TestDriver::drop(const DriveCommand& command)
{
    const auto views = viewsWith(command.identifier);
    if (views.empty())
        return missing(command.identifier);
    QWidget* view = firstPressable(views);
    const auto point = pointIn(view);
    if (!point)
        return failure(QStringLiteral("\"%1\" lies outside its window").arg(command.identifier));
    // As the window system does: the view under the point, or the nearest one above it
    // that takes drops.
    QWidget* window = view->window();
    const QPoint inWindow = view->mapTo(window, point->toPoint());
    QWidget* receiver = window->childAt(inWindow);
    if (!receiver)
        receiver = window;
    while (receiver && !receiver->acceptDrops() && !receiver->isWindow())
        receiver = receiver->parentWidget();
    if (!receiver || !receiver->acceptDrops())
        return failure(QStringLiteral("nothing under \"%1\" takes drops").arg(command.identifier));

    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : command.paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint at = receiver->mapFrom(window, inWindow);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &enter);
    Json answer = success();
    if (!enter.isAccepted()) {
        answer["accepted"] = false;
        return answer;
    }
    QDragMoveEvent move(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &move);
    QDropEvent dropped(QPointF(at), enter.dropAction(), &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &dropped);
    answer["accepted"] = dropped.isAccepted();
    return answer;
}

Json TestDriver::answerFileDialog(const QStringList& paths)
{
    if (QFileDialog* dialog = openFileDialog())
        return answerDialog(dialog, paths);
    // None is open yet: the next one to show takes the paths.
    nextDialogPaths_ = paths;
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
    Json answer = success();
    answer["answered"] = false;
    return answer;
}

bool TestDriver::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && nextDialogPaths_) {
        if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
            const QStringList paths = *std::exchange(nextDialogPaths_, std::nullopt);
            qApp->removeEventFilter(this);
            QPointer<QFileDialog> guard(dialog);
            // Once it is on screen and has finished showing.
            QTimer::singleShot(0, this, [guard, paths] {
                if (!guard)
                    return;
                const Json answer = answerDialog(guard, paths);
                if (!answer.value("ok", false))
                    driveLog().error("The file dialog was not answered: {}", runtime::pub(answer.value("error", std::string())));
            });
        }
    }
    return false;
}

void TestDriver::wait(const DriveCommand& command, std::function<void(Json)> answer)
{
    const Json initial = stateFor(command.identifier);
    const auto met = [command, initial] {
        const Json now = stateFor(command.identifier);
        switch (command.until) {
        case DriveCommand::Until::appears:
            return !now.empty();
        case DriveCommand::Until::disappears:
            return now.empty();
        case DriveCommand::Until::changes:
            return now != initial;
        }
        return false;
    };
    auto* poll = new QTimer(this);
    poll->setInterval(25);
    const QDeadlineTimer deadline(command.timeout);
    const auto check = [poll, met, deadline, command, answer = std::move(answer)] {
        if (met()) {
            poll->deleteLater();
            poll->stop();
            Json reply = success();
            reply["views"] = stateFor(command.identifier);
            answer(reply);
        } else if (deadline.hasExpired()) {
            poll->stop();
            poll->deleteLater();
            static const char* const words[] = {"appears", "changes", "disappears"};
            Json reply = failure(QStringLiteral("timed out after %1 ms waiting until \"%2\" %3")
                                     .arg(command.timeout.count())
                                     .arg(command.identifier, QLatin1String(words[int(command.until)])));
            reply["views"] = stateFor(command.identifier);
            reply["onScreen"] = identifiersOnScreen();
            answer(reply);
        }
    };
    connect(poll, &QTimer::timeout, poll, check);
    poll->start();
}

namespace {

// The part of `widget` its window shows, in window coordinates: clipped by every view it
// lies in.
QRect shownInWindow(const QWidget* widget)
{
    const QWidget* window = widget->window();
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget* above = widget->parentWidget(); above && above != window; above = above->parentWidget())
        shown &= QRect(above->mapTo(window, QPoint(0, 0)), above->size());
    return shown & window->rect();
}

// The nearest view around `widget` that scrolls its content.
QWidget* scrollAreaAround(const QWidget* widget)
{
    for (QWidget* above = widget->parentWidget(); above; above = above->parentWidget())
        if (dynamic_cast<ui::ScrollView*>(above) || qobject_cast<QAbstractScrollArea*>(above))
            return above;
    return nullptr;
}

constexpr int maxScrollNotches = 200;
// A view cut off at a side (its page still sliding in) is looked at again this often, and
// given up once it has stood still for this many looks: the wheel cannot bring it in.
constexpr int sidewaysLookMs = 40;
constexpr int maxStillSidewaysLooks = 25;

} // namespace

void TestDriver::scroll(const QString& identifier, std::function<void(Json)> answer)
{
    const auto views = viewsWith(identifier);
    if (views.empty()) {
        answer(missing(identifier));
        return;
    }
    QPointer<QWidget> view = firstPressable(views);
    QPointer<QWidget> area = scrollAreaAround(view);
    if (!area) {
        answer(failure(QStringLiteral("\"%1\" lies in no scroll area").arg(identifier)));
        return;
    }
    // A notch, then a look once the loop has laid the page out again, until the view shows.
    // The hop to the next look holds the step; the step itself only weakly.
    struct Look {
        int notches = 0;
        std::optional<QRect> before;
        int stillSideways = 0;
    };
    using Step = std::function<void(Look)>;
    auto step = std::make_shared<Step>();
    *step = [this, weak = std::weak_ptr<Step>(step), view, area, identifier, answer = std::move(answer)](Look look) {
        if (!view || !area || !view->isVisible()) {
            answer(failure(QStringLiteral("\"%1\" went away while scrolling").arg(identifier)));
            return;
        }
        const QRect whole(view->mapTo(view->window(), QPoint(0, 0)), view->size());
        const QRect shown = shownInWindow(view);
        const QRect room = shownInWindow(area);
        // Taller than the area, it is in view once it spans the area and shows its whole width.
        const bool spans = whole.height() > room.height() && whole.top() <= room.top() && whole.bottom() >= room.bottom();
        const bool wholeWidth = !shown.isEmpty() && shown.left() == whole.left() && shown.right() == whole.right();
        const Json described = describe(view.data());
        if (!whole.isEmpty() && (shown == whole || (spans && wholeWidth))) {
            Json reply = success();
            reply["view"] = described;
            reply["notches"] = look.notches;
            answer(reply);
            return;
        }
        const auto refuse = [&] {
            Json reply = failure(QStringLiteral("\"%1\" cannot be scrolled into view").arg(identifier));
            reply["view"] = described;
            answer(reply);
        };
        if (room.isEmpty() || spans || (whole.top() >= room.top() && whole.bottom() <= room.bottom())) {
            // In view from top to bottom but cut off at a side, or its area not in the window
            // yet: a page that slides in brings it, the wheel does not. Look again while it
            // moves.
            look.stillSideways = look.before == whole ? look.stillSideways + 1 : 0;
            if (look.stillSideways >= maxStillSidewaysLooks) {
                refuse();
                return;
            }
            look.before = whole;
            QTimer::singleShot(sidewaysLookMs, this, [next = weak.lock(), look] { (*next)(look); });
            return;
        }
        if (look.before == whole || look.notches >= maxScrollNotches) {
            refuse();
            return;
        }
        // The content up (the wheel turned towards the user) for a view below the middle.
        const bool down = whole.center().y() > room.center().y();
        const QPoint middle = area->mapFrom(area->window(), room.center());
        ui::test::wheel(area, QPointF(middle), QPoint(0, down ? -120 : 120));
        look = Look{.notches = look.notches + 1, .before = whole};
        IdleHop::after(this, [next = weak.lock(), look] { (*next)(look); });
    };
    (*step)(Look{});
}

Json TestDriver::screenshot(const QString& name) const
{
    const QString folder = qEnvironmentVariable("TOVO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return failure(QStringLiteral("TOVO_SCREENSHOT_DIR is not set"));
    if (!QDir().mkpath(folder))
        return failure(QStringLiteral("the screenshot folder cannot be made"));
    Json files = Json::array();
    int index = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        const QString file = QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(name).arg(++index));
        if (!window->grab().save(file))
            return failure(QStringLiteral("%1 cannot be written").arg(file));
        files.push_back(Json{{"file", file},
                             {"title", window->windowTitle()},
                             {"windowId", windowIdOf(window)},
                             {"class", window->metaObject()->className()}});
    }
    Json answer = success();
    answer["files"] = files;
    return answer;
}

} // namespace Pellora::drive
