/*
 * Picks the translated text for the reason a plain version waits, by its kind; a value outside the
 * two kinds gives an empty string.
 */
#include "Pellora/services/PlainVersionMaking.h"

#include <QCoreApplication>

namespace Pellora {

QString PlainVersionWait::message() const
{
    switch (kind) {
    case Kind::takes:
        return QCoreApplication::translate("PlainVersionWait", "Your version is ready to edit once your takes are in.");
    case Kind::connection:
        return QCoreApplication::translate("PlainVersionWait",
                                           "You’re offline. Your version is ready to edit once you’re back online.");
    }
    return {};
}

} // namespace Pellora
