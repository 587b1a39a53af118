/*
 * Recognises return links by their scheme and sends each delivered link to one of two subjects,
 * depending on the claim count at that moment.
 */
#include "Pellora/earnings/model/EarningsReturnLinks.h"

namespace Pellora {

bool EarningsReturnLinks::isReturnLink(const QUrl& url)
{
    return url.isValid() && url.scheme().compare(scheme, Qt::CaseInsensitive) == 0;
}

void EarningsReturnLinks::deliver(const QUrl& url)
{
    if (isClaimed())
        returns_.send(url);
    else
        unclaimed_.send(url);
}

} // namespace Pellora
