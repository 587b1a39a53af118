/*
 * Pads a fixed 20-character word with zeros to 43 characters.
 */
#include "Pellora/facts/launch/StandInTicket.h"

namespace Pellora {

QString standInAppleTicket() { return QStringLiteral("StandInServiceTicket").leftJustified(43, QLatin1Char('0')); }

} // namespace Pellora
