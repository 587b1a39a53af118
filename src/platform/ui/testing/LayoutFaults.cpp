#include "platform/ui/testing/LayoutFaults.h"

#include "platform/ui/Control.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/View.h"
#include "platform/ui/controls/ConfiguredButton.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/parts/Label.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextEdit>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace ui::test {

double drawnWidth(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.setFormats(emojiFormats(text));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e9);
    const double width = line.isValid() ? line.naturalTextWidth() : 0;
    layout.endLayout();
    return width;
}

bool mayBreakInside(const QString& word)
{
    static const QRegularExpression address(QStringLiteral("@|://|[\\p{L}\\d]\\.[\\p{L}]"));
    return address.match(word).hasMatch();
}

namespace {

// What does not show whole of a label's text; a label its design shortens (at most so
// many lines, cut at the tail) may end in an ellipsis.
QStringList labelFaults(const Label* label, bool mayShorten)
{
    QStringList found;
    if (label->text().trimmed().isEmpty())
        return found;
    const double width = label->width();
    const QString quoted = QLatin1Char('"') + label->text() + QLatin1Char('"');
    if (width <= 0 || label->height() <= 0)
        return {quoted + QStringLiteral(" has no room")};
    const int lines = label->numberOfLines();
    const QSizeF drawn = label->textSize(width, lines);
    if (lines > 0 && label->textSize(width, 0).height() > drawn.height() + 0.5) {
        if (!mayShorten)
            found << quoted + QStringLiteral(" ends in an ellipsis at %1 wide").arg(width);
    } else if (drawn.height() > label->height() + 1) {
        found << quoted + QStringLiteral(" needs %1 high, has %2").arg(drawn.height()).arg(label->height());
    }
    if (mayShorten && lines > 0)
        return found;
    for (const QString& word : label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (drawnWidth(word, label->effectiveFont()) > width + 0.5 && !mayBreakInside(word)) {
            found << quoted + QStringLiteral(" breaks \"%1\" at %2 wide").arg(word).arg(width);
            break;
        }
    return found;
}

QStringList buttonFaults(const ConfiguredButton* button, bool mayShorten)
{
    QStringList found;
    if (!button->buttonConfiguration() || button->title().trimmed().isEmpty())
        return found;
    const ButtonConfiguration& look = *button->buttonConfiguration();
    const QString quoted = QLatin1Char('"') + look.title + QLatin1Char('"');
    const double needed = button->sizeThatFits(QSizeF(button->width(), 1e6)).height();
    if (needed > button->height() + 1)
        return {quoted + QStringLiteral(" needs %1 high, has %2").arg(needed).arg(button->height())};
    // The title's column is its label's, painted or not; a title painted as measured
    // has the content's width.
    double width = button->width();
    for (const QObject* child : button->children())
        if (const auto* label = dynamic_cast<const Label*>(child); label && label->width() > 0)
            width = label->width();
    if (look.numberOfLines == 1) {
        if (!mayShorten && drawnWidth(look.title, button->titleFont()) > width + 0.5)
            found << quoted + QStringLiteral(" ends in an ellipsis at %1 wide").arg(width);
        return found;
    }
    const QFont fitted = button->fittedTitleFont(width);
    for (const QString& word : look.title.split(u' ', Qt::SkipEmptyParts))
        if (drawnWidth(word, fitted) > width + 0.5 && !mayBreakInside(word)) {
            found << quoted + QStringLiteral(" breaks \"%1\" at %2 wide").arg(word).arg(width);
            break;
        }
    return found;
}

} // namespace

QStringList labelsThatDoNotFit(const QWidget* root)
{
    QStringList found;
    // Labels are not QObject types of their own: find them among all widgets.
    for (const QWidget* widget : root->findChildren<QWidget*>())
        if (const auto* label = dynamic_cast<const Label*>(widget); label && label->isVisibleTo(root))
            found << labelFaults(label, false);
    return found;
}

QStringList buttonsThatDoNotFit(const QWidget* root)
{
    QStringList found;
    for (const QWidget* widget : root->findChildren<QWidget*>())
        if (const auto* button = dynamic_cast<const ConfiguredButton*>(widget); button && button->isVisibleTo(root))
            found << buttonFaults(button, false);
    return found;
}

QString describeWidget(const QWidget* widget)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(*widget).name(), nullptr, nullptr, &status), std::free);
    QString text = status == 0 && demangled ? QString::fromUtf8(demangled.get()) : QString::fromUtf8(typeid(*widget).name());
    if (!widget->objectName().isEmpty())
        text += QStringLiteral(" ") + widget->objectName();
    QString words;
    if (const auto* label = dynamic_cast<const Label*>(widget))
        words = label->text();
    else if (const auto* view = dynamic_cast<const View*>(widget))
        words = view->accessibilityLabel();
    if (!words.trimmed().isEmpty())
        text += QStringLiteral(" \"") + words.left(40) + QLatin1Char('"');
    return text;
}

namespace {

bool showsText(const QWidget* widget)
{
    if (const auto* label = dynamic_cast<const Label*>(widget))
        return !label->text().trimmed().isEmpty();
    if (const auto* button = dynamic_cast<const ConfiguredButton*>(widget))
        return !button->title().trimmed().isEmpty();
    return false;
}

// A frame no shown sibling can meet: a hairline, a scroll bar, nothing.
bool takesNoRoom(const QWidget* widget)
{
    // A focus ring's layer drawn round a control lies over what is beside it by design.
    return widget->width() <= 1 || widget->height() <= 1 || qobject_cast<const QScrollBar*>(widget) != nullptr
           || widget->objectName() == QLatin1String("ui.focusHalo");
}

// " (x,y wxh in WxH)": a frame within its ancestor's size, as the faults say them.
QString frameWithin(const QRectF& frame, const QSizeF& within)
{
    return QStringLiteral(" (%1,%2 %3x%4 in %5x%6)")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(within.width())
        .arg(within.height());
}

// Where `child` runs outside an ancestor that clips it, up to the nearest scroll view.
std::optional<QString> cutOff(const QWidget* child, const QWidget* root)
{
    QRectF frame(QPointF(), child->size());
    const QWidget* inside = child;
    for (const QWidget* up = child->parentWidget(); up && !dynamic_cast<const ScrollView*>(up);
         inside = up, up = up->parentWidget()) {
        frame.translate(inside->pos());
        const QRectF bounds(QPointF(), up->size());
        // Frames fall on whole points: a point over is rounding.
        if (!bounds.adjusted(-1, -1, 1, 1).contains(frame))
            return describeWidget(child) + QStringLiteral(" runs outside %1").arg(describeWidget(up))
                 + frameWithin(frame, bounds.size());
        if (up == root)
            break;
    }
    return std::nullopt;
}

// What the user presses, types in or drags: it must be reachable whole.
bool isControl(const QWidget* widget)
{
    return dynamic_cast<const Control*>(widget) || qobject_cast<const QAbstractButton*>(widget)
        || qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSlider*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QComboBox*>(widget);
}

// Where the control `control` cannot be reached whole inside `root`: cut by an ancestor
// (each clips what it holds, the window's edge too), or inside a scroll view beyond the
// content it scrolls to, or larger than the scroll view shows at once. A control inside
// a scroll view counts as scrolled into sight (as little as needed) on its way up.
std::optional<QString> outOfReach(const QWidget* control, const QWidget* root)
{
    QRectF frame(QPointF(), control->size());
    const QWidget* inside = control;
    for (const QWidget* up = control->parentWidget(); up; inside = up, up = up->parentWidget()) {
        const auto* scroll = dynamic_cast<const ScrollView*>(up);
        if (scroll && inside == scroll->contentView()) {
            // The content's own coordinates, and the part of it the offsets can show.
            const QPointF low = scroll->minimumContentOffset();
            const QPointF high = scroll->maximumContentOffset();
            const QRectF reach(low, QSizeF(high.x() - low.x() + scroll->width(), high.y() - low.y() + scroll->height()));
            if (!reach.adjusted(-1, -1, 1, 1).contains(frame))
                return describeWidget(control) + QStringLiteral(" lies beyond what %1 scrolls to").arg(describeWidget(up))
                     + frameWithin(frame, reach.size());
            if (frame.width() > scroll->width() + 1 || frame.height() > scroll->height() + 1)
                return describeWidget(control) + QStringLiteral(" is larger than %1 shows").arg(describeWidget(up))
                     + frameWithin(frame, scroll->size());
            // Scrolled into sight: where it then shows in the scroll view.
            const QPointF offset(std::clamp(scroll->contentOffset().x(), frame.right() - scroll->width(), frame.left()),
                                 std::clamp(scroll->contentOffset().y(), frame.bottom() - scroll->height(), frame.top()));
            frame.translate(-offset);
            if (up == root)
                break;
            continue;
        }
        frame.translate(inside->pos());
        const QRectF bounds(QPointF(), up->size());
        // Frames fall on whole points: a point over is rounding.
        if (!bounds.adjusted(-1, -1, 1, 1).contains(frame))
            return describeWidget(control) + QStringLiteral(" is cut by %1").arg(describeWidget(up)) + frameWithin(frame, bounds.size());
        if (up == root)
            break;
    }
    return std::nullopt;
}

// The navigation bars heading a sheet under `root` whose title the sheet's grabber lies
// on: its pill must stand clear of the sheet's top row. (A bar's title fills its frame;
// a label's frame is taller than its lines, and a list scrolls under the bar, so only the
// bars are held to it.)
QStringList titlesUnderGrabbers(const QWidget* root, const std::vector<const QWidget*>& bars)
{
    QStringList found;
    for (const QWidget* grabber : root->findChildren<QWidget*>(QStringLiteral("ui.sheet.grabber"))) {
        const QWidget* sheet = grabber->parentWidget();
        if (!grabber->isVisibleTo(root) || !sheet)
            continue;
        const QRectF pill = SheetPresentationController::grabberPill(QRectF(grabber->rect()))
                                .translated(QPointF(grabber->mapTo(root, QPoint())));
        for (const QWidget* text : bars) {
            if (!sheet->isAncestorOf(text))
                continue;
            const QRectF drawn = static_cast<const NavigationBar*>(text)->titleFrame().translated(
                QPointF(text->mapTo(root, QPoint())));
            // Clear by a point at least.
            if (!drawn.isEmpty() && drawn.intersects(pill.adjusted(-1, -1, 1, 1)))
                found << describeWidget(text) + QStringLiteral(" touches the sheet's grabber (%1,%2 %3x%4 under its pill)")
                                                    .arg(drawn.x())
                                                    .arg(drawn.y())
                                                    .arg(drawn.width())
                                                    .arg(drawn.height());
        }
    }
    return found;
}

void walkLayout(const QWidget* widget, const QWidget* root, const LayoutWalk& walk, QStringList& found,
                std::vector<const QWidget*>& bars)
{
    std::vector<const QWidget*> shown;
    for (const QObject* object : widget->children()) {
        if (!object->isWidgetType())
            continue;
        const auto* child = static_cast<const QWidget*>(object);
        if (!child->isVisibleTo(root) || child->isWindow() || (walk.leavesOut && walk.leavesOut(child)))
            continue;
        // A view faded out all the way shows nothing (a bubble at rest).
        if (const auto* view = dynamic_cast<const View*>(child); view && view->alpha() <= 0.01)
            continue;
        shown.push_back(child);
    }
    const auto liesOver = [&](const QWidget* view) { return walk.isOverlay && walk.isOverlay(view); };
    for (std::size_t at = 0; at < shown.size(); ++at) {
        const QWidget* child = shown[at];
        // A button's own title label is the button's to check.
        const bool mayShorten = walk.shortens && (walk.shortens(child) || (child->parentWidget() &&
                                                                          walk.shortens(child->parentWidget())));
        if (const auto* label = dynamic_cast<const Label*>(child); label && !dynamic_cast<const ConfiguredButton*>(widget))
            found << labelFaults(label, mayShorten);
        if (const auto* button = dynamic_cast<const ConfiguredButton*>(child))
            found << buttonFaults(button, mayShorten);
        const std::optional<QStringList> kit = walk.kitView ? walk.kitView(child, mayShorten) : std::nullopt;
        if (kit)
            found << *kit;
        if (const auto* bar = dynamic_cast<const NavigationBar*>(child); bar && !bar->title().isEmpty())
            bars.push_back(child);
        if (isControl(child) && !child->size().isEmpty()) {
            if (const auto out = outOfReach(child, root))
                found << *out;
        } else if ((kit || showsText(child)) && !child->size().isEmpty()) {
            if (const auto cut = cutOff(child, root))
                found << *cut;
        }
        const QRectF frame = child->geometry();
        for (std::size_t other = at + 1; other < shown.size() && !takesNoRoom(child) && !liesOver(child); ++other) {
            const QWidget* sibling = shown[other];
            if (takesNoRoom(sibling) || liesOver(sibling))
                continue;
            const QRectF theirs = sibling->geometry();
            const QRectF both = frame.intersected(theirs);
            if (both.width() <= 1 || both.height() <= 1)
                continue;
            // One held whole in the other is a layer of it (a background, a badge).
            if (frame.adjusted(-0.5, -0.5, 0.5, 0.5).contains(theirs) || theirs.adjusted(-0.5, -0.5, 0.5, 0.5).contains(frame))
                continue;
            found << describeWidget(child) + QStringLiteral(" overlaps ") + describeWidget(sibling) +
                         QStringLiteral(" by %1x%2").arg(both.width()).arg(both.height());
        }
        walkLayout(child, root, walk, found, bars);
    }
}

} // namespace

QStringList layoutFaults(const QWidget* root, const LayoutWalk& walk)
{
    QStringList found;
    std::vector<const QWidget*> bars;
    walkLayout(root, root, walk, found, bars);
    found << titlesUnderGrabbers(root, bars);
    return found;
}

std::string describeWalk(const std::vector<QWidget*>& walked)
{
    QStringList lines;
    for (const QWidget* each : walked)
        lines << (each ? describeWidget(each) : QStringLiteral("(nothing)"));
    return lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace ui::test
