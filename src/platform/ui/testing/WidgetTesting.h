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
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QList>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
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
// The layer that draws `view`'s focus ring or default mark: among its children, or for a
// ring outside its bounds among a view's around it; null when it has none.
QWidget* focusHalo(const QWidget* view);
// What is wrong with the focus ring of `control` in the shown `window`, focused now, as a
// ring drawn outside its bounds: `unfocused` (the window before) and the window now must
// agree over the control, and each side of the ring must show just outside it in the
// accent. Empty when nothing is.
QStringList ringOutsideFaults(QWidget* window, const QWidget* control, const QImage& unfocused);
// The bounds of the pixels of two pictures that differ by more than `tolerance` in a
// channel; the whole of both when their sizes differ, empty when none does.
QRect areaThatDiffers(const QImage& a, const QImage& b, int tolerance = 3);
// Where the shown `window` first paints `change` otherwise than it shows once settled,
// the change made in the same turn of the event loop as a paint already due, ahead of
// it; empty when the first paint is the settled view.
QRect firstPaintDiffers(QWidget* window, const std::function<void()>& change, int tolerance = 8);

// Where the focus of `window` lands after each of `presses` Tabs typed into it (Shift+Tab
// when `back`), from where it is now; the window's focus widget before the first press
// comes first. A walk that comes round shows its stops again.
std::vector<QWidget*> tabWalk(QWidget* window, int presses, bool back = false);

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

// Counts the paint events of the objects it is installed on as an event filter.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// Gathers the areas the paint events of the objects it is installed on as an event
// filter asked to repaint.
struct PaintedArea : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

} // namespace ui::test
