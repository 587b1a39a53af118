#pragma once
// One command of the test driver, read from one line of its socket: a JSON object whose
// "command" names what to do and whose other members say where and with what.
//
//   {"command":"find","identifier":"macWelcome.signIn"}
//   {"command":"tap","identifier":"macWelcome.signIn"}
//   {"command":"tap","identifier":"project.tile.7","button":"right"}  (a right click)
//   {"command":"drag","identifier":"onboarding.question.slider.track","from":0.1,"to":0.9}
//   {"command":"drag","identifier":"markup_canvas","from":0.2,"fromY":0.3,"to":0.4,"toY":0.6}
//   {"command":"type","identifier":"rename.field","text":"Trip"}
//   {"command":"key","key":"Ctrl+Z"}                       (to the focused view)
//   {"command":"drop","identifier":"home.drop","paths":["/tmp/a.mp4"]}
//   {"command":"answerFileDialog","paths":["/tmp/a.mp4","/tmp/b.mp4"]}
//   {"command":"wait","identifier":"home.later","until":"appears","timeoutMs":60000}
//   {"command":"screenshot","name":"01-welcome"}
//   {"command":"clipboard"}                                (the clipboard's text)
//   {"command":"scroll","identifier":"earnings.link.copy"} (wheels the view into sight)
//   {"command":"minimize","identifier":"macShell.root"}    (the view's window, as its title bar does)
//   {"command":"close","identifier":"editor.topBar.save"}  (the view's window, as its title bar's close does)
//
// The line is outside input: it is bounded in length and nesting, every member is
// checked for type and size, and a member the command does not take is refused, so a
// typo fails loudly instead of being ignored. Any thread; no state.
//
//   const DriveCommand command = parseDriveCommand(line); // throws DriveCommandError

#include <chrono>
#include <stdexcept>

#include <QByteArrayView>
#include <QKeyCombination>
#include <QString>
#include <QStringList>

namespace Pellora::drive {

// A line that is not a command; the message says why.
class DriveCommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DriveCommand {
    enum class Kind { find, tap, type, key, drop, answerFileDialog, wait, screenshot, drag, clipboard, scroll, minimize, close };
    enum class Until { appears, changes, disappears };

    Kind kind = Kind::find;
    // The accessibility identifier of the view; empty where the command allows none
    // (type and key then go to the focused view).
    QString identifier;
    Qt::MouseButton button = Qt::LeftButton; // tap: left or right
    QString text;                 // type
    QKeyCombination key;          // key
    QStringList paths;            // drop, answerFileDialog: absolute paths
    Until until = Until::appears; // wait
    std::chrono::milliseconds timeout{0};
    QString name;                 // screenshot: the files' prefix
    // drag: from and to as fractions of the view's width (0 to 1); fromY and toY as
    // fractions of its height, the middle unless given.
    double from = 0;
    double to = 0;
    double fromY = 0.5;
    double toY = 0.5;

    friend bool operator==(const DriveCommand&, const DriveCommand&) = default;
};

inline constexpr qsizetype maxDriveLineBytes = 64 * 1024;
inline constexpr int maxDrivePaths = 64;
inline constexpr std::chrono::milliseconds defaultDriveWait{10'000};
inline constexpr std::chrono::milliseconds maxDriveWait{600'000};

// Reads one line (without its newline).
DriveCommand parseDriveCommand(QByteArrayView line);

} // namespace Pellora::drive
