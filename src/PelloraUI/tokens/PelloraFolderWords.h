#pragma once
// The words of the folder a drop of a video on a video makes: its offered name, the
// line under its title naming what goes in, and the toast after it was made. Looked up
// in the kit bundle for the user's language. Main thread.
//
//     prompt.setTitle(PelloraFolderWords::newFolderName());
//     prompt.setSubtitle(PelloraFolderWords::subtitle({first.name, second.name}));

#include <QString>
#include <QStringList>

namespace PelloraUI::PelloraFolderWords {

QString newFolderName();
// None: empty; one: that name alone; two: "With A and B"; more: "With A and 2 more".
QString subtitle(const QStringList& names);
QString madeToast(const QString& folderName);

} // namespace PelloraUI::PelloraFolderWords
