#include "platform/photos/VideoPicker.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace photos {

QStringList movieNameFilters()
{
    return {QCoreApplication::translate("photos", "Videos (*.mov *.mp4 *.m4v *.mkv *.webm *.avi *.MOV *.MP4 *.M4V)")};
}

QSize videoPickerSize(const QScreen* screen)
{
    // Qt's own first size (624 x 412) cuts the names, sizes and dates of a folder of
    // takes; this shows the columns whole, within nine tenths of the screen.
    const QSize wanted(960, 600);
    if (!screen)
        return wanted;
    const QSize room = screen->availableGeometry().size() * 9 / 10;
    return wanted.boundedTo(room);
}

QFileDialog* makeVideoPicker(QWidget* parent, const QString& root)
{
    auto* dialog = new QFileDialog(parent, QCoreApplication::translate("photos", "Choose Videos"), root);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(movieNameFilters());
    dialog->resize(videoPickerSize(parent ? parent->screen() : QGuiApplication::primaryScreen()));
    return dialog;
}

} // namespace photos
