#pragma once
// EarningsPhotoSaving: where the QR sheet saves a card. This computer has no photo
// library: EarningsPhotoLibrary saves into the user's Pictures folder; tests use their own.
//
//   try { co_await photos->save(png); } catch (EarningsPhotoSaveFailure failure) { ... }
//
// Main thread between waits.

#include "platform/runtime/Task.h"

#include <QByteArray>

namespace Pellora {

enum class EarningsPhotoSaveFailure {
    notAllowed, // the folder cannot be made or written to
    failed,     // the write itself failed
};

class EarningsPhotoSaving {
public:
    virtual ~EarningsPhotoSaving() = default;
    // Throws only EarningsPhotoSaveFailure.
    virtual runtime::Task<void> save(QByteArray data) = 0;
};

} // namespace Pellora
