#pragma once
// Where the create-overlay sheet hands a finished picture: the overlay library takes it
// under an id the caller made and uploads it in the background. True when it was taken;
// false when it was not (the picture does not encode, nobody is signed in), which callers
// treat as a failed save. Never throws; called on the main thread.
//
//   const bool taken = co_await adding->add(made.shownPicture(), QUuid::createUuid(), trimmedOrNil(made.name));

#include "platform/runtime/Task.h"

#include <QImage>
#include <QString>
#include <QUuid>

#include <optional>

namespace YDCreateOverlay {

class OverlayAdding {
public:
    virtual ~OverlayAdding() = default;
    // Without a name the library calls the overlay "Photo".
    virtual runtime::Task<bool> add(QImage picture, QUuid id, std::optional<QString> name) = 0;
};

} // namespace YDCreateOverlay
