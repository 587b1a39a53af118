#pragma once
// Doubles for the screen models' tests: the library client is Pellora_testing's, the
// clips store PelloraCore_testing's, the upload queue and the store of originals
// DAVuvuvoziz_testing's.

#include "DAVuvuvoziz/testing/FakeUploadCenter.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "Pellora/testing/FakeLibrary.h"
#include "PelloraCore/testing/FakeClipsStore.h"
#include "platform/runtime/Subject.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QUuid>

#include <system_error>

namespace Pellora::testing {

using PelloraCore::testing::FakeClipsStore;
using RUZadedaDUR::APIFailure;

} // namespace Pellora::testing
