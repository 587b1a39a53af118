#include "PelloraUI/tokens/PelloraFolderWords.h"

#include "PelloraUI/tokens/PelloraBundle.h"

#include <cstdint>
#include <vector>

namespace PelloraUI::PelloraFolderWords {

QString newFolderName()
{
    return kitText(QStringLiteral("New folder"),
                   QStringLiteral("The name a folder made by dropping a video on a video is offered, selected."));
}

QString subtitle(const QStringList& names)
{
    if (names.isEmpty())
        return {};
    // A drop moves two videos at least; a single name stands alone.
    if (names.size() == 1)
        return names.front();
    if (names.size() == 2) {
        const QString format =
            kitText(QStringLiteral("With %@ and %@"),
                    QStringLiteral("Under New folder's title: the two videos a drop puts in the new folder."));
        return ui::formatLocalized(format, QStringList{names[0], names[1]});
    }
    const QString format = kitText(QStringLiteral("With %@ and %lld more"),
                                   QStringLiteral("Under New folder's title: the first video a drop puts in the new "
                                                  "folder, and how many more go with it."));
    return ui::formatLocalized(format, QStringList{names[0], QString::number(names.size() - 1)});
}

QString madeToast(const QString& folderName)
{
    const QString format = kitText(QStringLiteral("Made %@"),
                                   QStringLiteral("The toast after a drop on a video made a folder of them; its button "
                                                  "is Undo."));
    return ui::formatLocalized(format, QStringList{folderName});
}

} // namespace PelloraUI::PelloraFolderWords
