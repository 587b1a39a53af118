/*
 * Hands out the two gesture loggers, each built on the first call to its function and shared by
 * later calls, and words the input descriptions.
 */
#include "YDVideoEditor/timeline/EditorGestureLog.h"

namespace YDVideoEditor {

runtime::Logger& timelineGestureLog()
{
    static runtime::Logger log("YDVideoEditor", "timeline");
    return log;
}

runtime::Logger& canvasGestureLog()
{
    static runtime::Logger log("YDVideoEditor", "canvas");
    return log;
}

QString gestureLogDescription(int touches, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // Buttons print as Qt's bit mask, so left (1) and right (2) held together read "buttons 3".
    QString text = QStringLiteral("touches %1, buttons %2").arg(touches).arg(int(buttons));
    // The desktop's command key is Ctrl.
    if (modifiers & Qt::ControlModifier)
        text += QStringLiteral(", command");
    return text;
}

QString touchesLogDescription(std::optional<int> firstTouchType, Qt::MouseButtons buttons)
{
    return QStringLiteral("touch type %1, buttons %2")
        .arg(firstTouchType ? QString::number(*firstTouchType) : QStringLiteral("none"))
        .arg(int(buttons));
}

} // namespace YDVideoEditor
