#include "platform/ui/FileDialogSizing.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QScreen>

namespace ui {

namespace {

class FileDialogSizer final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (!dialog || dialog->property(sizedKey).toBool())
            return false;
        dialog->setProperty(sizedKey, true);
        dialog->resize(dialog->size().expandedTo(fileDialogSize(dialog->screen())));
        return false;
    }

private:
    static constexpr const char* sizedKey = "ui.fileDialogSized";
};

} // namespace

QSize fileDialogSize(const QScreen* screen)
{
    const QSize wanted(960, 600);
    if (!screen)
        return wanted;
    return wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
}

void installFileDialogSizing()
{
    static FileDialogSizer* sizer = nullptr;
    if (sizer || !qApp)
        return;
    sizer = new FileDialogSizer;
    sizer->setParent(qApp);
    qApp->installEventFilter(sizer);
}

} // namespace ui
