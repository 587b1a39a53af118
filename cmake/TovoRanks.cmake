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
#
# Inside a large module the folders are layers too (tovo_folder_order below): a file may
# include a header of its own folder, of a folder on its own level, or of a lower one,
# never of a higher one; on a level of peers, never of another member of the level. The
# composition root (what builds the services and the screens) stands highest, so nothing
# below it includes it. The order binds the module's own files; its tests/, testing/ and
# fuzz/ folders, which nothing of the module includes, may use any folder.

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

# tovo_folder_order(<module> <level>...): the folders of <module> (relative to it), lowest
# level first. A level is one folder, or several in one quoted argument ("a b"), which
# may include each other. PEERS before a level makes it a level of peers
# (PEERS "a b+c d"): its members stand side by side and none may include another, and a
# member of several folders joins them with "+" (those folders may include each other).
# A folder's entry covers the folders below it that are not listed on their own; a folder
# of the module that holds code and is not listed is a fault, so that a new folder takes a
# place in the order.
function(tovo_folder_order module)
  set_property(GLOBAL APPEND PROPERTY TOVO_ORDERED_MODULES ${module})
  set(level 0)
  set(peers OFF)
  foreach(entry IN LISTS ARGN)
    if(entry STREQUAL "PEERS")
      set(peers ON)
      continue()
    endif()
    string(REGEX REPLACE "[ \t\r\n]+" ";" members "${entry}")
    foreach(member IN LISTS members)
      if(member STREQUAL "")
        continue()
      endif()
      # Outside a level of peers every folder of the level is one member.
      if(peers)
        set(group ${member})
      else()
        set(group "none")
      endif()
      string(REPLACE "+" ";" folders "${member}")
      foreach(folder IN LISTS folders)
        set_property(GLOBAL APPEND PROPERTY TOVO_ORDERED_FOLDERS_${module} ${folder})
        set_property(GLOBAL PROPERTY TOVO_FOLDER_LEVEL_${module}/${folder} ${level})
        set_property(GLOBAL PROPERTY TOVO_FOLDER_PEER_${module}/${folder} ${group})
      endforeach()
    endforeach()
    set(peers OFF)
    math(EXPR level "${level} + 1")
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
  platform/layers platform/machine platform/media platform/mediaexport platform/net platform/ondemand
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

# Folder orders inside every module of several folders, lowest first ("." is the module's
# own folder).
#
# The application: what a family reads over the session and the contract alone (basics);
# the launch facts and gates (facts); the small services (services); the seams and parts
# several screens share (common); the synced stores and the desktop's own parts side by
# side; the small pieces a family opens (the edits' stores, what the editor is handed, the
# camera's look, pickers, a video's scripts, the clip grid, importing, the launch); the
# screen families side by side, none including another (what one opens of another, the
# hub hands it); the welcome intro, which runs screens of several families; the windows
# that hold them with the intake the application runs; the hub, which gives every screen its
# services; and the composition root with the test driver and the precompiled header,
# which nothing of the module includes.
tovo_folder_order(Pellora
  basics
  facts
  services
  common
  PEERS "synced desktop"
  "edits editing camera picture-picker scripts clip-grid importing launch"
  PEERS "intake relink autoedit account home versions project editor-host onboarding search
         overlays feedback earnings"
  welcome
  windows
  hub
  "shell drive pch")

# The editor: its look and its store, the timeline's views, playback, the panels, the
# captions' views and panels, the preview, the preview's gestures with the captions they
# edit in place, the script's panels, the timeline's gestures, the features, and the
# screen that builds them all.
tovo_folder_order(YDVideoEditor
  host
  store/look
  store
  timeline
  playback
  panels
  captions
  preview
  preview-gestures
  script-panels
  timeline-gestures
  features
  screen)

# The layers' own folders: the views at platform/ui's top, then the small parts beside them,
# the standard controls, and what is built of those; the exporter over its settings; the
# web sign-in's window below the engine it loads.
tovo_folder_order(platform/ui . parts controls "collections containers nodes desktop")
tovo_folder_order(platform/mediaexport values .)
tovo_folder_order(platform/webauth . engine)

# The service contract: its schemas and operations, the instances compiled once, and the
# typed client over them.
tovo_folder_order(service-contract/PelloraAPIContract . instances client)

# The edit model: its small values, the document, the edits over the document.
tovo_folder_order(edit-model/YDVideoEditModel values . edits)

# The notifications' center and client, then local reminders and token registration.
tovo_folder_order(YDNotifications . local)

# The service pipeline's failures and dates, then the middleware, transport and limits.
tovo_folder_order(RUZadedaDUR . pipeline)

# The transfer services: the media's types, the small stores and the photo library, then
# the upload queue over them.
tovo_folder_order(DAVuvuvoziz ". photos stores" uploads)

# The core services: the answers' rules, values, pictures, picked files and the library's
# clips, the session over them, the account's clients over the session, then sign-in and
# setup, the edits' clients and the footage.
tovo_folder_order(PelloraCore
  "answers values pictures picked library"
  session
  account
  "setup edits footage")

# The shared controls and presentation: their own folder, then what is built of it.
tovo_folder_order(YDControls . text)
tovo_folder_order(YDPresentationUI . pages)

# The exports: the words, the export center, the renderer.
tovo_folder_order(YDExports words . renderer)

# The auto edits: their values and alerts, the screens' models, the editor host.
tovo_folder_order(YDAutoEdits ". alerts" models host)

# The kit: tokens, controls, the mascot's art, the presentation (sheets, toasts, state
# views, which show the mascot) and the cells, which use all of them.
tovo_folder_order(PelloraUI
  "tokens haptics"
  controls
  "forms intro mascot presentation sheets rows tiles"
  "earnings lists"
  cells)

# The editor's engine: second texts, audio clean-up, cut-outs, the composition's values
# (slots, lanes, layered types and instructions, loaded sources), drawing, and the
# renderer that builds compositions and exports them; the safe-zone view (a module of its
# own, of the UI rank) stands above them all.
tovo_folder_order(YDVideoEditorCore
  host
  report
  audio
  cutout
  composition
  drawing
  render
  safezone)

# The create-overlay sheet: text cards, drafting (describing, adding, the made overlay
# and notices), the batch, the sheet's model, the style with the stars' stepping, the
# stars, the batch's views, the panels and the screens.
tovo_folder_order(YDCreateOverlay
  textcards
  drafting
  batch
  model
  style
  stars
  batchviews
  panels
  screens)

# Scripts: the script values, the feature's interfaces, words and services, the views
# with the style, the deck, the setup screens, the saved scripts, and the entry with the
# router that opens every screen.
tovo_folder_order(YDScripts model . views deck setup saved entry)

# The camera: the settings with the recording delegate, the session's interface and
# vocabulary, the takes written to disk, the live session over the camera, voice follow,
# the recording model, the views, the recorded windows, the clip window, the teleprompter
# and the screen.
tovo_folder_order(YDVideoCapture
  settings
  teleprompter
  session
  takes
  live-session
  voice
  model
  views
  windows
  clip-window
  screen)
