// The lower modules' headers that nearly every file of this module reads (through its own
// headers): the service's schemas, the library and overlay state, the design kit's
// controls, the runtime and the widgets. Most of a batch's time reading headers went to
// them, so the module's libraries and test programs share them as one precompiled header
// (tovo_module_pch in cmake/TovoModule.cmake), built once per build type. Only headers of
// modules below this one belong here, never the module's own: those change with every
// screen, and would rebuild the header and every batch with them. No file includes this
// one; every file still includes what it uses, so a build without precompiled headers
// (-DTOVO_PCH=OFF) compiles the same.
#pragma once
#ifdef __cplusplus
#include "PelloraCore/footage/OverlayUploads.h"
#include "PelloraCore/footage/OverlaysState.h"
#include "PelloraCore/library/ClipLinks.h"
#include "PelloraCore/library/ClipPages.h"
#include "PelloraCore/session/SessionClient.h"
#include "PelloraCore/values/FailureTexts.h"
#include "PelloraCore/values/KeptOriginalsProtocol.h"
#include "PelloraCore/values/LibraryState.h"
#include "PelloraUI/controls/PelloraChip.h"
#include "PelloraUI/controls/PelloraProgressBar.h"
#include "PelloraUI/controls/PelloraSelectionMark.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/rows/PelloraRow.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "RUZadedaDUR/SignedImages.h"
#include "YDControls/ControlSkin.h"
#include "YDPresentationUI/YDAlert.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/Logger.h"
#include "service-contract/PelloraAPIContract/Components.h"
#endif
