/*
 * Stores one link destination and offers it to the receiver on each keep() and deliver(), letting
 * it go only after the receiver answers true.
 */
#include "Pellora/launch/PendingAppLink.h"

#include "platform/runtime/Logger.h"

namespace Pellora {

namespace {
const runtime::Logger& linksLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("links"));
    return log;
}
} // namespace

void PendingAppLink::keep(PelloraPushDestination destination)
{
    // Read first, because the next line moves from destination.
    const QString word = destination.kindWord();
    kept_ = std::move(destination);
    deliver();
    if (kept_)
        linksLog().notice("A link to {} is kept until the signed-in app opens it", runtime::pub(word));
}

void PendingAppLink::deliver()
{
    if (!receiver || !kept_)
        return;
    // The receiver may set a new receiver or keep another link; work on a copy.
    const PelloraPushDestination waiting = *kept_;
    const Receiver current = receiver;
    if (!current(waiting))
        return;
    // A different destination kept during the call goes on waiting; only the one handed over is
    // cleared.
    if (kept_ == waiting)
        kept_.reset();
    linksLog().notice("A link to {} is handed to the signed-in app", runtime::pub(waiting.kindWord()));
}

} // namespace Pellora
