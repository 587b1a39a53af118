#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

namespace ui::test {

namespace {
QPointer<QWidget> pressReceiver;
ulong clockMs = 1000;

QWidget* widgetAt(QWidget* window, QPoint point)
{
    QWidget* child = window->childAt(point);
    return child ? child : window;
}

void sendMouse(QEvent::Type type, QWidget* widget, QPointF point, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* window = widget->window();
    const QPointF global = widget->mapToGlobal(point);
    const QPointF inWindow = window->mapFromGlobal(global);
    QWidget* receiver = nullptr;
    if (type == QEvent::MouseButtonPress) {
        receiver = widgetAt(window, inWindow.toPoint());
        pressReceiver = receiver;
    } else {
        receiver = pressReceiver ? pressReceiver.data() : widgetAt(window, inWindow.toPoint());
    }
    QMouseEvent event(type, receiver->mapFromGlobal(global), inWindow, global, button, buttons, modifiers);
    clockMs += 16;
    event.setTimestamp(clockMs);
    QApplication::sendEvent(receiver, &event);
    if (type == QEvent::MouseButtonRelease)
        pressReceiver = nullptr;
}
} // namespace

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

void press(QWidget* widget, QPointF point, Qt::KeyboardModifiers modifiers)
{
    sendMouse(QEvent::MouseButtonPress, widget, point, Qt::LeftButton, Qt::LeftButton, modifiers);
}

void move(QWidget* widget, QPointF point, Qt::KeyboardModifiers modifiers)
{
    sendMouse(QEvent::MouseMove, widget, point, Qt::NoButton, Qt::LeftButton, modifiers);
}

void release(QWidget* widget, QPointF point)
{
    sendMouse(QEvent::MouseButtonRelease, widget, point, Qt::LeftButton, Qt::NoButton);
}

void tap(QWidget* widget, QPointF point)
{
    press(widget, point);
    release(widget, point);
}

void drag(QWidget* widget, QPointF from, QPointF to, int steps)
{
    press(widget, from);
    for (int i = 1; i <= steps; ++i)
        move(widget, from + (to - from) * (double(i) / steps));
    release(widget, to);
}

void keyPress(QWidget* widget, int key, const QString& text)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &event);
}

void keyRelease(QWidget* widget, int key, const QString& text)
{
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &event);
}

void keyClick(QWidget* widget, int key, const QString& text)
{
    keyPress(widget, key, text);
    keyRelease(widget, key, text);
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

void saveScreenshot(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("TOVO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace ui::test
