# The module map's ranks: every module folder under src/ and the rank it stands at.
# docs/modules.md says what each folder is for; keep the two in step.
#
# A library (test-support libraries included) may use (link, or include a header of) a
# module of a lower rank, and any module of its own family (the first folder under src/:
# every platform/ library may use the others). A module of the same rank in another
# family it may use only where tovo_uses() below says so. No library may use a module of
# a higher rank; test programs and fuzzers, which nothing links, may use any.
# tovo_check_layers() (TovoModule.cmake) refuses the configure step otherwise, and
# refuses a target whose folder is not listed here.
#
# A folder's entry covers its tests/, testing/ and fuzz/ folders and any folder below it
# that is not listed on its own.

# Lowest first.
set(TOVO_RANKS platform foundations engines kits features shell)

set_property(GLOBAL PROPERTY TOVO_RANK_FOLDERS "")

# tovo_rank(<rank> <folder>...): the folders (relative to src/) that stand at <rank>.
function(tovo_rank rank)
  list(FIND TOVO_RANKS ${rank} index)
  if(index LESS 0)
    message(FATAL_ERROR "tovo_rank: unknown rank \"${rank}\" (ranks: ${TOVO_RANKS})")
  endif()
  foreach(folder IN LISTS ARGN)
    set_property(GLOBAL APPEND PROPERTY TOVO_RANK_FOLDERS ${folder})
    set_property(GLOBAL PROPERTY TOVO_RANK_OF_${folder} ${index})
  endforeach()
endfunction()

# tovo_uses(<folder> <folder>...): the first folder may use the others, of its own rank.
function(tovo_uses folder)
  set_property(GLOBAL APPEND PROPERTY TOVO_USES_OF_${folder} ${ARGN})
endfunction()

# Our own layers over Qt, FFmpeg, SQLite and the desktop; they never know the application.
tovo_rank(platform
  platform/apiclient platform/audio platform/audiotrack platform/capture platform/crypto platform/defaults platform/files
  platform/featureflags platform/format platform/frames platform/haptics platform/http platform/json
  platform/layers platform/machine platform/media platform/mediaexport platform/net
  platform/openurl platform/photos platform/player platform/runtime platform/secrets
  platform/segmentation platform/speech platform/sql platform/text platform/transfers platform/ui
  platform/webauth)

# Shared foundations, the design system, the service contract and the edit model.
tovo_rank(foundations
  foundation/YDAnalyticsInterface foundation/YDAppStorage foundation/YDAuthInterface
  foundation/YDCombine foundation/YDDevicePlatform foundation/YDFoundation
  foundation/YDLifecycle foundation/YDPlatformInterface foundation/YDRemoteConfig
  foundation/YDRemoteConfigInterface
  YDConcurrency YDNotifications
  design-system/YDDesignSystem
  service-contract/SchemaCoding service-contract/PelloraAPIContract
  service-contract/testing
  edit-model/YDVideoEditModel)

# Engines and clients: media, sync, networking, transfers, the service's clients.
tovo_rank(engines
  YDVideoEditorCore YDSync RUZadedaDUR PelloraCore PelloraWebAuth DAVuvuvoziz)

# UI kits: the shared controls and dialogs, the application's kit, and the editor's views
# that the camera screens share.
tovo_rank(kits YDControls YDPresentationUI PelloraUI YDVideoEditorCore/safezone)

# Features: the application's library sync, the editor and the feature modules.
tovo_rank(features
  app-sync YDVideoEditor YDExports YDAutoEdits YDScripts YDCreateOverlay YDVideoCapture)

# The application shell and its plug-in.
tovo_rank(shell Pellora Harbormate)

# Same-rank uses across families.
tovo_uses(YDNotifications foundation/YDAuthInterface)
tovo_uses(PelloraWebAuth PelloraCore)
tovo_uses(PelloraCore RUZadedaDUR DAVuvuvoziz)
tovo_uses(DAVuvuvoziz RUZadedaDUR)
tovo_uses(PelloraUI YDControls YDPresentationUI)
tovo_uses(YDAutoEdits YDVideoEditor YDExports YDVideoCapture)
tovo_uses(YDCreateOverlay YDVideoEditor)
tovo_uses(service-contract/testing edit-model/YDVideoEditModel)
