#pragma once
// Helpers for widget tests: a recording animator (jumps to the end, remembers what it
// was asked to animate), a recording feedback player, the simulated pointer and key
// input of SyntheticInput.h, and image checks for screenshots. Tests run with the
// offscreen platform.

#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Traits.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace ui {
class Control;
}

namespace ui::test {

using runtime::test::drainEvents;
using runtime::test::runUntil;

class RecordingAnimator : public Animator {
public:
    struct Record {
        QByteArray key;
        Animation animation;
    };

    void run(QObject* owner, const QByteArray& key, const Animation& animation, std::function<void(double)> step,
             std::function<void(bool)> completion) override;
    void stop(QObject*, const QByteArray&) override {}
    bool isRunning(QObject*, const QByteArray&) const override { return false; }

    std::vector<Record> records;
    // Those with the given label.
    std::vector<Animation> withLabel(const QString& label) const;
};

// The animator every widget test runs with (installed by the test main, emptied after
// each test).
RecordingAnimator& recordingAnimator();

// Turns the event loop and deletes the objects whose deletion was deferred.
void drainAndDelete();

// Shows a top-level widget at `size` and lets it settle.
void showWindow(QWidget* window, QSize size);

// Files dragged in from outside the application and dropped on the widget that takes
// drops under `point` (in `window`'s coordinates): enter, move and drop as the window
// system sends them. Answers the action the drop was accepted with (IgnoreAction when
// the enter or the drop was refused).
Qt::DropAction dropFiles(QWidget* window, const QList<QUrl>& urls, QPointF point);

// What `widget` looks like, rendered offscreen.
QImage render(QWidget* widget);
// Every pixel the same colour.
bool isBlank(const QImage& image);
// The colour at a point in the widget's coordinates (scaled for the device pixel ratio).
QColor pixelAt(const QImage& image, QPointF point);
// Each channel within `tolerance` of the other's.
bool isNear(const QColor& a, const QColor& b, int tolerance = 12);
// The largest difference in any channel, alpha included, between two pictures of the
// same size.
int largestChannelStep(const QImage& a, const QImage& b);
// How wide `text` draws on one line in `font`, its emoji in the colour emoji face as
// the platform's labels draw them.
double drawnWidth(const QString& text, const QFont& font);
// Whether a word may break inside at the end of a line: an address (an e-mail, a link,
// a domain) has no space to wrap at, and breaks as links do; any other word that is
// broken does not show whole.
bool mayBreakInside(const QString& word);
// The labels shown under `root` whose text does not show whole in their own frame: the
// last line ends in an ellipsis, a word is broken inside, or lines run below the frame.
// Each as its text and what is wrong.
QStringList labelsThatDoNotFit(const QWidget* root);
// The configured buttons shown under `root` whose title does not show whole: cut at the
// tail, lines below the frame, or a word broken inside at the smallest size the title may
// shrink to. Each as its title and what is wrong.
QStringList buttonsThatDoNotFit(const QWidget* root);

// How a layout walk looks at a screen.
struct LayoutWalk {
    // Widgets the walk leaves out with all they hold (a drag's picture).
    std::function<bool(const QWidget*)> leavesOut;
    // Widgets that lie over their siblings by design (a row that reaches past its
    // section's sides, a toast layer): not checked against them, but walked.
    std::function<bool(const QWidget*)> isOverlay;
    // Text views (and buttons) whose design shortens their text, with an ellipsis or by
    // cutting it at the tail ("at most 2 lines", "one line, truncated"): their text may
    // end early, though its words still may not break and it may not run out of its
    // parent.
    std::function<bool(const QWidget*)> shortens;
    // For a view of a kit the platform does not know that shows text or a picture (its
    // own label, its symbols): what is wrong with it, empty when nothing (a view that may
    // shorten its text may end it early); none for any other widget.
    std::function<std::optional<QStringList>(const QWidget*, bool mayShorten)> kitView;
};

// What the layout under `root` shows wrong at the current text size, each as a line: a
// label or button whose text does not show whole (labelsThatDoNotFit,
// buttonsThatDoNotFit and the walk's kit views), a text or picture that runs outside an
// ancestor that clips it (up to the nearest scroll view, whose content scrolls out of
// sight by design), a control (a button, switch, slider, field) that is not whole and
// within reach inside `root` (cut by an ancestor or the window's edge, beyond what a
// scroll view around it scrolls to, or larger than that scroll view shows at once), the
// title of a sheet's navigation bar that the sheet's grabber lies on, and
// two shown siblings whose frames overlap where neither holds the other whole (a badge on
// a poster, a view over its background, are held whole; scroll bars, hairlines and views
// faded out all the way are left out). Empty when the layout holds.
QStringList layoutFaults(const QWidget* root, const LayoutWalk& walk = {});
// A look a screen's layout is walked in, by name: the default text size in the light and
// the dark look, the largest of the standard sizes and the largest accessibility size.
struct WalkedLook {
    const char* name;
    ContentSizeCategory textSize;
    bool dark;
};
const std::vector<WalkedLook>& walkedLooks();
// The application's settings in that look (a screen shown follows them at once).
void useLook(const WalkedLook& look);

// A look a screen is switched to while it shows: light or dark, the contrast normal or
// increased.
struct ShownLook {
    const char* name;
    bool dark;
    bool highContrast;
};
// The switches a screen is tried with while it shows, each from one look to the next:
// light to dark, dark to light, and the contrast raised in the light and in the dark.
const std::vector<std::pair<ShownLook, ShownLook>>& liveLookSwitches();
// The application's settings in that look (a screen shown follows them at once).
void useLook(const ShownLook& look);
// What the window system shows of the top-level `window` now: its backing store, as
// the window was painted bit by bit (not painted afresh, as render() does).
QImage shownOnScreen(QWidget* window);
// The bounds of the pixels of two pictures that differ by more than `tolerance` in a
// channel; the whole of both when their sizes differ, empty when none does.
QRect areaThatDiffers(const QImage& a, const QImage& b, int tolerance = 3);

// A widget as layout faults name it: its class and, where it has them, its identifier
// (object name) and its text or accessibility label.
QString describeWidget(const QWidget* widget);

// Where the focus of `window` lands after each of `presses` Tabs typed into it (Shift+Tab
// when `back`), from where it is now; the window's focus widget before the first press
// comes first. A walk that comes round shows its stops again.
std::vector<QWidget*> tabWalk(QWidget* window, int presses, bool back = false);
// The walk as describeWidget names its stops, one a line, for a failure's message.
std::string describeWalk(const std::vector<QWidget*>& walked);

// The controls that assistive technologies reach under `root` (buttons, switches,
// check boxes, fields, sliders, tabs, links, menus; not scroll bars), walked through the accessibility
// tree as a screen reader walks it, that have no name; hidden ones are left out. Each
// as its role, its class and accessibility identifier (object name), and its place in
// `root`. Empty when every control can be named.
QStringList unnamedControls(QWidget* root);

// How the button `make` builds (with the given parent, or none for the window to take
// it, placed at `size` in a shown, active window of its own) strays from every button's
// keyboard and accessibility behaviour: keyboard focus while enabled shows its ring;
// Space, Return and Enter are taken on it, highlight it while held and press it once on
// release; a Return release whose press it never had presses nothing; it reads as a
// button, assistive activation presses it; disabled, it reads as not enabled, loses and
// refuses the focus, and neither a key nor assistive activation presses it. Each stray as
// one line; empty when it keeps them all. `name` (spaces as dashes) heads the screenshot
// of the focused button (saveScreenshot).
QStringList buttonBehaviourFaults(const QString& name, const std::function<Control*(QWidget* parent)>& make,
                                  QSize size = QSize(120, 44));

// Saves the image as <TOVO_SCREENSHOT_DIR>/<name>.png when that variable is set.
void saveScreenshot(const QImage& image, const QString& name);

} // namespace ui::test
