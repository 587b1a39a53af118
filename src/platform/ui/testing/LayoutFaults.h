#pragma once
// Checks of a screen's layout for widget tests: texts of the standard labels and
// configured buttons that do not show whole, texts and pictures cut by an ancestor,
// controls out of reach, and siblings that overlap. They look at the standard controls,
// so only the tests that walk a layout link them (ui_controls_testing).

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace ui::test {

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

// A widget as layout faults name it: its class and, where it has them, its identifier
// (object name) and its text or accessibility label.
QString describeWidget(const QWidget* widget);
// The walk as describeWidget names its stops, one a line, for a failure's message.
std::string describeWalk(const std::vector<QWidget*>& walked);

} // namespace ui::test
