#include "platform/ui/testing/WidgetTesting.h"

#include "platform/ui/ConfiguredButton.h"
#include "platform/ui/Control.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QApplication>
#include <QMetaEnum>
#include <QSet>
#include <QDir>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTextLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace ui::test {

void RecordingAnimator::run(QObject*, const QByteArray& key, const Animation& animation,
                            std::function<void(double)> step, std::function<void(bool)> completion)
{
    records.push_back(Record{key, animation});
    if (step)
        step(1.0);
    if (completion)
        completion(true);
}

std::vector<Animation> RecordingAnimator::withLabel(const QString& label) const
{
    std::vector<Animation> found;
    for (const auto& record : records) {
        if (record.animation.label == label)
            found.push_back(record.animation);
    }
    return found;
}

RecordingAnimator& recordingAnimator()
{
    static auto animator = std::make_shared<RecordingAnimator>();
    return *animator;
}

void drainAndDelete()
{
    drainEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void showWindow(QWidget* window, QSize size)
{
    window->resize(size);
    window->show();
    drainEvents();
}

Qt::DropAction dropFiles(QWidget* window, const QList<QUrl>& urls, QPointF point)
{
    QWidget* target = window->childAt(point.toPoint());
    if (!target)
        target = window;
    while (target != window && !target->acceptDrops())
        target = target->parentWidget();
    if (!target->acceptDrops())
        return Qt::IgnoreAction;
    QMimeData data;
    data.setUrls(urls);
    const QPoint local = target->mapFrom(window, point.toPoint());
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(local, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDragMoveEvent move(local, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(local), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

QImage render(QWidget* widget) { return widget->grab().toImage(); }

bool isBlank(const QImage& image)
{
    if (image.isNull())
        return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first)
                return false;
        }
    }
    return true;
}

QColor pixelAt(const QImage& image, QPointF point)
{
    const double ratio = image.devicePixelRatio();
    return image.pixelColor(int(point.x() * ratio), int(point.y() * ratio));
}

bool isNear(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

int largestChannelStep(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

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

const std::vector<WalkedLook>& walkedLooks()
{
    static const std::vector<WalkedLook> looks = {
        {"default", ContentSizeCategory::large, false},
        {"default-dark", ContentSizeCategory::large, true},
        {"largest-standard", ContentSizeCategory::extraExtraExtraLarge, false},
        // Twice the default text: a size between whose layouts neither end shows.
        {"twice-the-default", ContentSizeCategory::accessibilityLarge, false},
        {"largest-accessibility", ContentSizeCategory::accessibilityExtraExtraExtraLarge, false},
    };
    return looks;
}

void useLook(const WalkedLook& look)
{
    updateSystemSettings([&](SystemSettings& settings) {
        settings.textSize = look.textSize;
        settings.darkAppearance = look.dark;
    });
}

const std::vector<std::pair<ShownLook, ShownLook>>& liveLookSwitches()
{
    static const ShownLook light{"light", false, false}, dark{"dark", true, false},
        lightContrast{"light-contrast", false, true}, darkContrast{"dark-contrast", true, true};
    static const std::vector<std::pair<ShownLook, ShownLook>> switches = {
        {light, dark}, {dark, light}, {light, lightContrast}, {dark, darkContrast}};
    return switches;
}

void useLook(const ShownLook& look)
{
    updateSystemSettings([&](SystemSettings& settings) {
        settings.darkAppearance = look.dark;
        settings.increaseContrast = look.highContrast;
    });
}

QImage shownOnScreen(QWidget* window)
{
    QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!handle || !handle->screen())
        return {};
    return handle->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QRect areaThatDiffers(const QImage& a, const QImage& b, int tolerance)
{
    if (a.size() != b.size())
        return QRect(QPoint(), a.size().expandedTo(b.size()));
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QRect differs;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            if (!isNear(left.pixelColor(x, y), right.pixelColor(x, y), tolerance))
                differs |= QRect(x, y, 1, 1);
    return differs;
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
    return widget->width() <= 1 || widget->height() <= 1 || qobject_cast<const QScrollBar*>(widget) != nullptr;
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

namespace {

bool isNamedControlRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropGrid:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Dial:
    // Scroll bars are left out: a screen reader says them by role and direction, and
    // the design's scroll views show no bar of their own to name.
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

QString describeControl(QAccessibleInterface* control, QWidget* root)
{
    QString place;
    const QRect rect = control->rect();
    if (rect.isValid())
        place = QStringLiteral(" at %1,%2 %3x%4")
                    .arg(rect.x() - root->mapToGlobal(QPoint()).x())
                    .arg(rect.y() - root->mapToGlobal(QPoint()).y())
                    .arg(rect.width())
                    .arg(rect.height());
    QObject* object = control->object();
    // A drawn element has no object of its own: its view names it.
    for (QAccessibleInterface* up = control; !object && up; up = up->parent())
        object = up->object();
    const QString name = object ? QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(' ') +
                                      (object->objectName().isEmpty() ? QStringLiteral("(no identifier)") : object->objectName())
                                : QStringLiteral("(no object)");
    return QStringLiteral("%1 %2%3")
        .arg(QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(control->role())), name, place);
}

void walkControls(QAccessibleInterface* node, QWidget* root, int depth, QSet<QAccessible::Id>& seen, QStringList& found)
{
    // Deep enough for any screen; a tree that loops is walked once.
    if (!node || !node->isValid() || depth > 64 || seen.contains(QAccessible::uniqueId(node)))
        return;
    seen.insert(QAccessible::uniqueId(node));
    if (node->state().invisible)
        return;
    if (isNamedControlRole(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty())
        found << describeControl(node, root);
    const int count = node->childCount();
    for (int index = 0; index < count; ++index)
        walkControls(node->child(index), root, depth + 1, seen, found);
}

} // namespace

std::vector<QWidget*> tabWalk(QWidget* window, int presses, bool back)
{
    std::vector<QWidget*> walked{window->focusWidget()};
    for (int press = 0; press < presses; ++press) {
        typeKey(window, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        walked.push_back(window->focusWidget());
    }
    return walked;
}

std::string describeWalk(const std::vector<QWidget*>& walked)
{
    QStringList lines;
    for (const QWidget* each : walked)
        lines << (each ? describeWidget(each) : QStringLiteral("(nothing)"));
    return lines.join(QLatin1Char('\n')).toStdString();
}

QStringList unnamedControls(QWidget* root)
{
    QStringList found;
    QSet<QAccessible::Id> seen;
    walkControls(QAccessible::queryAccessibleInterface(root), root, 0, seen, found);
    return found;
}

QStringList buttonBehaviourFaults(const QString& name, const std::function<Control*(QWidget* parent)>& make, QSize size)
{
    QStringList faults;
    View window;
    window.setBackgroundColor(QColor(Qt::white));
    Control* button = make(&window);
    if (!button)
        return {QStringLiteral("no button made")};
    if (!button->parentWidget())
        button->setParent(&window);
    button->setGeometry(QRect(QPoint(10, 10), size));
    button->show();
    showWindow(&window, size + QSize(20, 20));
    // Focus comes to the active window only.
    window.activateWindow();
    if (!runUntil([&] { return QApplication::activeWindow() == &window; }))
        return {QStringLiteral("its window never became active")};
    int presses = 0;
    button->addAction(ControlEvent::primaryActionTriggered, [&presses] { ++presses; });

    // The window may have given it the focus as it became active; Tab brings it now.
    button->clearFocus();
    const QImage unfocused = render(&window);
    typeKey(&window, Qt::Key_Tab);
    if (!button->hasFocus()) {
        faults << QStringLiteral("takes no keyboard focus");
    } else {
        const auto* ring = button->findChild<QWidget*>(QStringLiteral("ui.focusHalo"), Qt::FindDirectChildrenOnly);
        const QImage focused = render(&window);
        if (!ring || !ring->isVisible() || focused == unfocused)
            faults << QStringLiteral("shows no focus ring");
        saveScreenshot(focused, QStringLiteral("button-focus-%1").arg(QString(name).replace(QLatin1Char(' '), QLatin1Char('-'))));
    }
    const struct {
        const char* name;
        int key;
        QString text;
    } keys[] = {
        {"Space", Qt::Key_Space, QStringLiteral(" ")},
        {"Return", Qt::Key_Return, QStringLiteral("\r")},
        {"Enter", Qt::Key_Enter, QStringLiteral("\r")},
    };
    for (const auto& key : keys) {
        const QString said = QString::fromLatin1(key.name);
        const int before = presses;
        QKeyEvent press(QEvent::KeyPress, key.key, Qt::NoModifier, key.text);
        press.ignore();
        QCoreApplication::sendEvent(button, &press);
        if (!press.isAccepted())
            faults << said + QStringLiteral(" goes on past it");
        if (!button->isHighlighted())
            faults << said + QStringLiteral(" held does not highlight it");
        QKeyEvent release(QEvent::KeyRelease, key.key, Qt::NoModifier, key.text);
        QCoreApplication::sendEvent(button, &release);
        if (presses != before + 1)
            faults << said + QStringLiteral(" pressed it %1 times").arg(presses - before);
        if (button->isHighlighted())
            faults << said + QStringLiteral(" released leaves it highlighted");
    }
    {
        const int before = presses;
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(button, &release);
        if (presses != before)
            faults << QStringLiteral("a Return release whose press went elsewhere presses it");
    }
    const AccessibilityTraits enabled = button->accessibilityTraits();
    if (!enabled.testFlag(AccessibilityTrait::button) || enabled.testFlag(AccessibilityTrait::notEnabled))
        faults << QStringLiteral("enabled, does not read as an enabled button");
    {
        const int before = presses;
        if (!button->accessibilityActivate() || presses != before + 1)
            faults << QStringLiteral("assistive activation does not press it");
    }

    button->setEnabled(false);
    const AccessibilityTraits disabled = button->accessibilityTraits();
    if (!disabled.testFlag(AccessibilityTrait::button) || !disabled.testFlag(AccessibilityTrait::notEnabled))
        faults << QStringLiteral("disabled, does not read as a button that is not enabled");
    if (button->hasFocus() || (button->focusPolicy() & Qt::TabFocus))
        faults << QStringLiteral("disabled, keeps or takes the focus");
    const int before = presses;
    if (button->accessibilityActivate())
        faults << QStringLiteral("disabled, takes assistive activation");
    for (const int key : {int(Qt::Key_Space), int(Qt::Key_Return)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &press);
        QCoreApplication::sendEvent(button, &release);
    }
    if (presses != before)
        faults << QStringLiteral("disabled, is pressed");
    return faults;
}

void saveScreenshot(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("TOVO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace ui::test
