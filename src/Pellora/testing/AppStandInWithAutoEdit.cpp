#include "Pellora/testing/AppStandInWithAutoEdit.h"

namespace Pellora::testing {

AppStandInWithAutoEdit::AppStandInWithAutoEdit(Options options)
    : AppStandIn(std::move(options))
    , cutting(library, footage)
{
}

} // namespace Pellora::testing
