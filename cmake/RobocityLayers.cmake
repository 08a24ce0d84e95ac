# The layer table, lowest first: each row is a folder and the folders it may include besides its
# own. It is written once, here: the build adds the layers in this order and links them whole, and
# tools/layer-check holds every source to it and reports any include cycle between its folders
# (ctest "Layering.*"). A row's folder may be a sub-folder (engine/core): a file belongs to the
# deepest row whose folder holds it, and allowing a folder allows the rows below it as well.
#
#   engine/math ... engine/replay   the engine's own layers, each including only those before it;
#   engine/                         its top files (the engine-wide reset) include them all
#   sdk/, kits/                     use only engine/
#   services/, adsdk/               below the screens and the game
#   mediation/ < houseads/ < startup/ < menus/ < gameplay/
#                                   the game's subsystems, each including only those before it;
#                                   a lower one reaches up through a callback it owns and the
#                                   higher one fills in when the program starts
#   app/, tools/                    the executables on top
set(_robocity_engine_layers
  math platform core data io images input ui animation physics navigation effects render audio
  video scenario replay)
set(_robocity_subsystems mediation houseads startup menus gameplay)

set(ROBOCITY_LAYER_TABLE)
set(_below "")
foreach(layer IN LISTS _robocity_engine_layers)
  list(APPEND ROBOCITY_LAYER_TABLE "engine/${layer}=${_below}")
  if(_below STREQUAL "")
    set(_below "engine/${layer}")
  else()
    string(APPEND _below ",engine/${layer}")
  endif()
endforeach()
list(APPEND ROBOCITY_LAYER_TABLE
  "engine="
  "sdk=engine"
  "kits=engine"
  "services=engine,sdk"
  "adsdk=engine,sdk,services")
set(_below "engine,sdk,kits,services,adsdk")
foreach(layer IN LISTS _robocity_subsystems)
  list(APPEND ROBOCITY_LAYER_TABLE "${layer}=${_below}")
  string(APPEND _below ",${layer}")
endforeach()
list(APPEND ROBOCITY_LAYER_TABLE
  "app=${_below}"
  "tools=${_below}")

# Folder names in table order.
set(ROBOCITY_LAYER_FOLDERS)
foreach(row IN LISTS ROBOCITY_LAYER_TABLE)
  string(REGEX REPLACE "=.*" "" folder "${row}")
  list(APPEND ROBOCITY_LAYER_FOLDERS ${folder})
endforeach()

# The libraries linked whole (every top-level layer but the executables on top), so component types
# and services that register themselves from static initialisers are never dropped by the linker.
# engine/'s own layers are folders of the one engine library.
set(ROBOCITY_LAYERS ${ROBOCITY_LAYER_FOLDERS})
list(FILTER ROBOCITY_LAYERS EXCLUDE REGEX "/")
list(REMOVE_ITEM ROBOCITY_LAYERS app tools)
