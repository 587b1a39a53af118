/*
 * Dismisses the sheet, unless its QPointer has already cleared to null.
 */
#include "Pellora/project/TagsRouter.h"

namespace Pellora {

void TagsRouter::close()
{
    if (controller)
        controller->dismiss(true);
}

} // namespace Pellora
