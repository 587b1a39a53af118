#pragma once
// The test driver inside `pellora`: a user-only local socket (the socket file 0600 in a
// folder of this user's that nobody else may enter) taking one DriveCommand per line and
// answering each with one line of JSON, `{"ok":true,...}` or `{"ok":false,"error":"..."}`.
// It exists only in builds with tests and starts only for `pellora --drive=<socket>`.
//
// Views are found by accessibility identifier (the object name, else the accessible
// name) among the visible views of the visible windows, and after them among the drawn
// nodes of visible node views that name themselves (ui::IdentifiedElement, such as the
// timeline's clips), which find, tap and wait reach too; tap also reaches the items of
// an open menu by their text. Pointer and key input goes
// through the window's real hit test, as widget tests send it (ui/testing/SyntheticInput;
// a view laid over the named one takes the press, and a tap's answer says whether the
// press "reached" a view of that name and, when not, which view it "pressed"),
// drops go to the view under the point that accepts drops, and the open file dialog (or
// the next one to open) is answered by typing the paths into it and accepting it, as a
// user would. A right tap is a right click, whose press asks for the context menu as the
// window system asks. Scrolling turns the wheel over the named view's scroll area, a notch
// a turn of the loop, until the view shows whole (or, taller than the area, spans it) and
// refuses one that stops moving before then; one cut off at a side, as while its page
// slides in, is watched without the wheel until it shows its whole width or stands still.
// `minimize` minimises the window of the named view, as its title bar's button would;
// `close` sends that window a close event, as its title bar's close button would (the
// window may refuse it and ask first). A key goes through the shortcut map first, as a
// real press does, so a menu item's key runs the item.
// A view found is described by its identifier, class, texts, accessibility, frame and
// window (its title, and an id that the screenshot's file of that window carries too:
// titles repeat); the teleprompter also by how far voice follow has heard its script ("heard",
// in characters). Waiting polls the views on the event loop until the identifier appears,
// changes from what it was when the command came, or disappears, or the time-out passes;
// nothing blocks.
//
// Commands of one connection run in order, one at a time. An answer is written once the
// loop has handled the events the command posted and those they posted in turn (work a
// tap defers to "the next turn"), so the next command sees the screen the last one left.
//
// Main thread only.
//
//   QString why;
//   auto driver = Pellora::drive::TestDriver::listen("/run/user/1000/road/drive.sock", &why);
//   if (!driver) say(why);

#include "Pellora/drive/DriveCommand.h"

#include "platform/json/Json.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace Pellora::drive {

class TestDriver : public QObject {
public:
    ~TestDriver() override;

    // Listens at `socketPath`. Refuses (nullptr, with why) a relative or over-long path,
    // a folder that is not this user's or that others may enter, and a path that exists
    // and is not a stale socket of this user's. A missing folder is made, 0700.
    static std::unique_ptr<TestDriver> listen(const QString& socketPath, QString* why);

    // Runs one command and hands its answer to `answer` (perhaps later: waits and file
    // dialogs answer on a later turn of the loop). Exposed for the socket's connections.
    void run(const DriveCommand& command, std::function<void(json::Json)> answer);

private:
    TestDriver() = default;

    void accept();
    json::Json find(const QString& identifier) const;
    // Finds what to press; `press` is set to the input to send once the answer is on its way.
    json::Json tap(const DriveCommand& command, std::function<void()>* press);
    json::Json drag(const DriveCommand& command, std::function<void()>* run);
    json::Json type(const DriveCommand& command);
    json::Json key(const DriveCommand& command);
    json::Json drop(const DriveCommand& command);
    json::Json minimize(const QString& identifier);
    json::Json close(const QString& identifier);
    json::Json answerFileDialog(const QStringList& paths);
    void wait(const DriveCommand& command, std::function<void(json::Json)> answer);
    void scroll(const QString& identifier, std::function<void(json::Json)> answer);
    json::Json screenshot(const QString& name) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<QLocalServer> server_;
    // Paths for the next file dialog to open, when none was open when they came.
    std::optional<QStringList> nextDialogPaths_;
};

} // namespace Pellora::drive
