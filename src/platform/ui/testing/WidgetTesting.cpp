/*
 * Shows widgets in windows of their own and turns what they draw, focus and expose to
 * accessibility into values a test can compare. Pictures come either from painting the widget
 * afresh or from what the screen holds, and the pixel helpers compare them channel by channel. The
 * checks for faults mostly carry on after a fault and add a line to a list, so one run can report
 * several. Looks are applied through the shared system settings and stay in force until something
 * sets them again.
 */
#include "platform/ui/testing/WidgetTesting.h"

#include "platform/ui/Control.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QAccessible>
#include <QApplication>
#include <QMetaEnum>
#include <QSet>
#include <QDir>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace ui::test {

void RecordingAnimator::run(QObject*, const QByteArray& key, const Animation& animation,
                            std::function<void(double)> step, std::function<void(bool)> completion)
{
    // Recorded before the callbacks run, so a callback that starts another animation adds its
    // record after this one, and one that reads the records finds this one there.
    records.push_back(Record{key, animation});
    // Both callbacks run before run() returns: the step sees only the end value, 1.0, and the
    // completion hears true. Either may be empty, and calling an empty std::function throws.
    if (step)
        step(1.0);
    if (completion)
        completion(true);
}

std::vector<Animation> RecordingAnimator::withLabel(const QString& label) const
{
    // Copies, in the order the animations were asked for, so the answer stays valid after the
    // records are cleared.
    std::vector<Animation> found;
    for (const auto& record : records) {
        if (record.animation.label == label)
            found.push_back(record.animation);
    }
    return found;
}

RecordingAnimator& recordingAnimator()
{
    // Made on the first call and kept for the rest of the program, so every caller shares the same
    // records.
    static auto animator = std::make_shared<RecordingAnimator>();
    return *animator;
}

void drainAndDelete()
{
    // Ordinary events go first, since handling them may itself call deleteLater(). The deletions
    // are then asked for by type, because Qt holds a DeferredDelete back while control has not
    // returned to the loop it was posted from.
    drainEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void showWindow(QWidget* window, QSize size)
{
    // The size is set before the window shows, so it is not laid out at some default size first.
    window->resize(size);
    window->show();
    drainEvents();
}

Qt::DropAction dropFiles(QWidget* window, const QList<QUrl>& urls, QPointF point)
{
    // childAt() answers null where no child lies under the point; the window itself then stands
    // in.
    QWidget* target = window->childAt(point.toPoint());
    if (!target)
        target = window;
    // Climbs to the nearest ancestor that takes drops. The climb starts at or below the window and
    // stops there, so it cannot run out of parents; whether the window itself takes drops is
    // checked afterwards.
    while (target != window && !target->acceptDrops())
        target = target->parentWidget();
    if (!target->acceptDrops())
        return Qt::IgnoreAction;
    QMimeData data;
    data.setUrls(urls);
    // The events carry positions in the receiver's own coordinates: 50,40 in the window becomes
    // 20,30 in a target placed at 30,10.
    const QPoint local = target->mapFrom(window, point.toPoint());
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(local, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A refused enter ends the drag, so the widget sees neither a move nor a drop.
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    // How the move is answered does not matter here: the drop follows in either case and alone
    // decides the result.
    QDragMoveEvent move(local, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(local), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The receiver may choose another of the offered actions while it handles the drop, so the
    // action is read from the event afterwards.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// grab() paints at the widget's device pixel ratio: a widget 120 wide gives 240 pixels at a ratio
// of 2.
QImage render(QWidget* widget) { return widget->grab().toImage(); }

bool isBlank(const QImage& image)
{
    // A null image has no pixel at 0,0 to compare with, so it is answered before one is read.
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
    // At a ratio of 2 the point 10.5,4 reads the pixel 21,8. Fractions are cut off, not rounded,
    // and the point must lie inside the picture.
    const double ratio = image.devicePixelRatio();
    return image.pixelColor(int(point.x() * ratio), int(point.y() * ratio));
}

bool isNear(const QColor& a, const QColor& b, int tolerance)
{
    // Each channel is held to the tolerance by itself: at 12, a colour off by 12 in all four
    // channels is near, one off by 13 in red alone is not.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

int largestChannelStep(const QImage& a, const QImage& b)
{
    // A pixel that goes from 10,20,30 to 10,25,90 at the same alpha counts as 60, its step in
    // blue. The loops run over the size of `a`, and pictures without pixels give 0.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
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
    // The contrast is not touched, so it keeps what an earlier ShownLook set.
    updateSystemSettings([&](SystemSettings& settings) {
        settings.textSize = look.textSize;
        settings.darkAppearance = look.dark;
    });
}

const std::vector<std::pair<ShownLook, ShownLook>>& liveLookSwitches()
{
    // The two looks of a pair differ in one setting alone, so a fault after a switch belongs to
    // the appearance or to the contrast, not to a mix of them.
    static const ShownLook light{"light", false, false}, dark{"dark", true, false},
        lightContrast{"light-contrast", false, true}, darkContrast{"dark-contrast", true, true};
    static const std::vector<std::pair<ShownLook, ShownLook>> switches = {
        {light, dark}, {dark, light}, {light, lightContrast}, {dark, darkContrast}};
    return switches;
}

void useLook(const ShownLook& look)
{
    // The text size is left as it is, so a switch can be tried on top of a WalkedLook set before.
    updateSystemSettings([&](SystemSettings& settings) {
        settings.darkAppearance = look.dark;
        settings.increaseContrast = look.highContrast;
    });
}

QWidget* focusHalo(const QWidget* view)
{
    // Direct children only: a halo deeper down belongs to a view nested in this one.
    if (auto* inside = view->findChild<QWidget*>(QStringLiteral("ui.focusHalo"), Qt::FindDirectChildrenOnly))
        return inside;
    // A child is clipped to its parent's bounds, so a ring outside the view has to hang on an
    // ancestor. One ancestor can hold the halos of several views, which is why the owner property
    // decides and not the name alone.
    for (const QWidget* up = view->parentWidget(); up; up = up->parentWidget())
        for (auto* layer : up->findChildren<QWidget*>(QStringLiteral("ui.focusHalo"), Qt::FindDirectChildrenOnly))
            if (layer->property("ui.focusHaloOwner").value<QObject*>() == view)
                return layer;
    return nullptr;
}

QStringList ringOutsideFaults(QWidget* window, const QWidget* control, const QImage& unfocused)
{
    QStringList faults;
    const QImage focused = render(window);
    // Used as pixel coordinates in both pictures too, so the positions hold at a device pixel
    // ratio of 1.
    const QRect at(control->mapTo(window, QPoint()), control->size());
    // The default tolerance applies, so channel differences of up to 3 pass. The reported position
    // counts from the control's own top left corner.
    if (const QRect over = areaThatDiffers(focused.copy(at), unfocused.copy(at)); !over.isEmpty())
        faults << QStringLiteral("the ring lies over the control over %1x%2 at %3,%4")
                      .arg(over.width())
                      .arg(over.height())
                      .arg(over.x())
                      .arg(over.y());
    const QColor accent = SystemColor::systemBlue().qColor(traitCollection(window));
    const QPoint middle = at.center();
    // One pixel is read beyond the middle of each side. A control at 10,10 of 120x44 ends at
    // 129,53, as right() and bottom() are the last pixels inside, so the points are 69,7, 69,56,
    // 7,31 and 132,31. The window needs at least 3 pixels of room on each side. The tolerance of
    // 40 lets a ring blended with its background count.
    for (const QPoint& point : {QPoint(middle.x(), at.top() - 3), QPoint(middle.x(), at.bottom() + 3),
                                QPoint(at.left() - 3, middle.y()), QPoint(at.right() + 3, middle.y())})
        if (!isNear(focused.pixelColor(point), accent, 40))
            faults << QStringLiteral("no ring at %1,%2").arg(point.x()).arg(point.y());
    return faults;
}

QImage shownOnScreen(QWidget* window)
{
    // A widget without a native window yet has no handle; the answer is then a null image.
    QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!handle || !handle->screen())
        return {};
    return handle->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QRect firstPaintDiffers(QWidget* window, const std::function<void()>& change, int tolerance)
{
    // The paint is asked first; the change comes ahead of it in the same turn.
    window->update();
    // Queued and not called here, so the change runs inside processEvents() along with the paint,
    // as one made by an event handler would.
    QMetaObject::invokeMethod(window, change, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    // Taken before the loop is drained, since settling paints over the first frame. A layout that
    // only finishes a turn later shows up as the difference between the two pictures.
    const QImage firstPaint = shownOnScreen(window);
    drainEvents();
    return areaThatDiffers(firstPaint, shownOnScreen(window), tolerance);
}

QRect areaThatDiffers(const QImage& a, const QImage& b, int tolerance)
{
    // Pixels cannot be paired here. A 100x40 picture against an 80x60 one answers 0,0 100x60, the
    // larger of each side.
    if (a.size() != b.size())
        return QRect(QPoint(), a.size().expandedTo(b.size()));
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Grows to the box around every differing pixel: differences at 2,3 and 10,5 give 2,3 9x3,
    // agreeing pixels between them included.
    QRect differs;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            if (!isNear(left.pixelColor(x, y), right.pixelColor(x, y), tolerance))
                differs |= QRect(x, y, 1, 1);
    return differs;
}

namespace {

bool isNamedControlRole(QAccessible::Role role)
{
    // A role not listed is not reported, though the walk still goes on to its children. A new kind
    // of control is checked only once its role stands here.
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
    // Accessibility rectangles are in screen coordinates; taking off the root's origin gives the
    // place within the root. An invalid rectangle leaves the place out of the text.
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
    // An unnamed check box might read "CheckBox QCheckBox wifi at 10,10 120x44". The three parts
    // go in with one arg() call, so a %1 within an object name is not taken for a placeholder.
    return QStringLiteral("%1 %2%3")
        .arg(QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(control->role())), name, place);
}

void walkControls(QAccessibleInterface* node, QWidget* root, int depth, QSet<QAccessible::Id>& seen, QStringList& found)
{
    // Deep enough for any screen; a tree that loops is walked once.
    if (!node || !node->isValid() || depth > 64 || seen.contains(QAccessible::uniqueId(node)))
        return;
    // Marked before its children are walked, so a child that leads back here stops at the check
    // above. The set serves the whole walk: an element reached through two parents is listed once.
    seen.insert(QAccessible::uniqueId(node));
    // Everything under a hidden element is skipped with it.
    if (node->state().invisible)
        return;
    // A name of blanks alone counts as none.
    if (isNamedControlRole(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty())
        found << describeControl(node, root);
    const int count = node->childCount();
    for (int index = 0; index < count; ++index)
        walkControls(node->child(index), root, depth + 1, seen, found);
}

} // namespace

std::vector<QWidget*> tabWalk(QWidget* window, int presses, bool back)
{
    // The answer holds one entry more than there were presses. An entry is null where no widget of
    // the window had the focus.
    std::vector<QWidget*> walked{window->focusWidget()};
    for (int press = 0; press < presses; ++press) {
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift still set.
        typeKey(window, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        walked.push_back(window->focusWidget());
    }
    return walked;
}

QStringList unnamedControls(QWidget* root)
{
    QStringList found;
    QSet<QAccessible::Id> seen;
    // Should the root have no accessibility interface, the walk ends at its first check and the
    // list stays empty.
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
    // A button made without a parent is handed to the window, which then deletes it when it goes
    // out of scope.
    if (!button->parentWidget())
        button->setParent(&window);
    button->setGeometry(QRect(QPoint(10, 10), size));
    button->show();
    // Leaves 10 pixels on every side, so a ring outside the button's bounds appears in the
    // pictures: 120x44 gives a window of 140x64.
    showWindow(&window, size + QSize(20, 20));
    // Focus comes to the active window only.
    window.activateWindow();
    if (!runUntil([&] { return QApplication::activeWindow() == &window; }))
        return {QStringLiteral("its window never became active")};
    int presses = 0;
    // Never reset: each step below compares with the count it noted itself, so a surplus press in
    // one is not blamed on the next.
    button->addAction(ControlEvent::primaryActionTriggered, [&presses] { ++presses; });

    // The window may have given it the focus as it became active; Tab brings it now.
    button->clearFocus();
    const QImage unfocused = render(&window);
    typeKey(&window, Qt::Key_Tab);
    if (!button->hasFocus()) {
        faults << QStringLiteral("takes no keyboard focus");
    } else {
        const auto* ring = focusHalo(button);
        const QImage focused = render(&window);
        // A ring can exist and count as visible yet draw nothing; comparing the pictures catches
        // that.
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
        // A new key event counts as accepted, so without this a button that ignored the key could
        // seem to have taken it.
        press.ignore();
        QCoreApplication::sendEvent(button, &press);
        if (!press.isAccepted())
            faults << said + QStringLiteral(" goes on past it");
        // Asked between press and release, the only time the highlight is due.
        if (!button->isHighlighted())
            faults << said + QStringLiteral(" held does not highlight it");
        QKeyEvent release(QEvent::KeyRelease, key.key, Qt::NoModifier, key.text);
        QCoreApplication::sendEvent(button, &release);
        // Read after the release, so a button that fires on both press and release is reported
        // with 2 times.
        if (presses != before + 1)
            faults << said + QStringLiteral(" pressed it %1 times").arg(presses - before);
        if (button->isHighlighted())
            faults << said + QStringLiteral(" released leaves it highlighted");
    }
    {
        // Every key sent above has been released, so this release stands alone, as when Return was
        // pressed in a window that has since closed.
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
        // The answer and the count must agree: true without a press is a fault, and so is a press
        // answered with false.
        if (!button->accessibilityActivate() || presses != before + 1)
            faults << QStringLiteral("assistive activation does not press it");
    }

    // Disabled while it may still hold the focus from the Tab above, so the focus check covers
    // giving it up as well as refusing it.
    button->setEnabled(false);
    const AccessibilityTraits disabled = button->accessibilityTraits();
    if (!disabled.testFlag(AccessibilityTrait::button) || !disabled.testFlag(AccessibilityTrait::notEnabled))
        faults << QStringLiteral("disabled, does not read as a button that is not enabled");
    if (button->hasFocus() || (button->focusPolicy() & Qt::TabFocus))
        faults << QStringLiteral("disabled, keeps or takes the focus");
    // One count serves both the activation and the keys, so an activation that answers false but
    // presses anyway is caught at the end.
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
    // Makes missing parent folders too, and does nothing when the folder is there.
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace ui::test
