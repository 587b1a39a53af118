#include "platform/photos/VideoPicker.h"

#include <QCoreApplication>

namespace photos {

QStringList movieNameFilters()
{
    return {QCoreApplication::translate("photos", "Videos (*.mov *.mp4 *.m4v *.mkv *.webm *.avi *.MOV *.MP4 *.M4V)")};
}

QFileDialog* makeVideoPicker(QWidget* parent, const QString& root)
{
    auto* dialog = new QFileDialog(parent, QCoreApplication::translate("photos", "Choose Videos"), root);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(movieNameFilters());
    return dialog;
}

} // namespace photos
