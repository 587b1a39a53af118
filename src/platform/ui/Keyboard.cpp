/*
 * Passes the input method's keyboard frame changes to subscribers through one shared subject,
 * which the posting and the subscribing function both reach through the same accessor.
 */
#include "platform/ui/Keyboard.h"

#include "platform/runtime/Subject.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QRectF>

namespace ui {

namespace {
runtime::PassthroughSubject<QVariantMap>& subject()
{
    static runtime::PassthroughSubject<QVariantMap> notifications;
    return notifications;
}
} // namespace

runtime::Publisher<QVariantMap> keyboardWillChangeFrameNotifications() { return subject().publisher(); }

void postKeyboardWillChangeFrame(const QVariantMap& userInfo) { subject().send(userInfo); }

void installKeyboardBridge()
{
    static bool installed = false;
    if (installed || !qGuiApp)
        return;
    // Set only once an application exists, so a call made too early can be repeated later and
    // still connect.
    installed = true;
    QInputMethod* method = QGuiApplication::inputMethod();
    QObject::connect(method, &QInputMethod::keyboardRectangleChanged, method, [method] {
        postKeyboardWillChangeFrame({{keyboardFrameEndUserInfoKey, method->keyboardRectangle()},
                                     {keyboardAnimationDurationUserInfoKey, 0.25}});
    });
}

} // namespace ui
