#pragma once
// The user text of a failure, which the composition root hands to the services that show
// or log one (the transfers, the push registration):
//
//   label->setText(Pellora::describeFailure(std::current_exception()));

#include <QString>

#include <exception>

namespace Pellora {

// The user text of the service failure an error maps to; a disk without room (an
// export's, a file's or the library's) gives the full-disk text.
QString describeFailure(std::exception_ptr error);

} // namespace Pellora
