# The layer table, lowest first: each row is a folder and the folders it may include besides its
# own. It is written once, here: the build adds the layers in this order and links them whole, and
# tools/layer-check holds every source to it (ctest "Layering.*").
#
#   engine/                     knows nothing above it
#   sdk/, kits/                 use only engine/
#   services/, adsdk/           below the screens and the game: never include startup/,
#                               mediation/, houseads/, menus/, gameplay/ or app/
#   startup/ mediation/ houseads/ menus/ gameplay/
#                               the game's subsystems, which reach each other through class-wide
#                               pointers, events and delayed calls
#   app/, tools/                the executables on top
set(_robocity_below_subsystems "engine,sdk,kits,services,adsdk")
set(_robocity_subsystems "startup,mediation,houseads,menus,gameplay")
set(ROBOCITY_LAYER_TABLE
  "engine="
  "sdk=engine"
  "kits=engine"
  "services=engine,sdk"
  "adsdk=engine,sdk,services"
  "startup=${_robocity_below_subsystems},${_robocity_subsystems}"
  "mediation=${_robocity_below_subsystems},${_robocity_subsystems}"
  "houseads=${_robocity_below_subsystems},${_robocity_subsystems}"
  "menus=${_robocity_below_subsystems},${_robocity_subsystems}"
  "gameplay=${_robocity_below_subsystems},${_robocity_subsystems}"
  "app=${_robocity_below_subsystems},${_robocity_subsystems}"
  "tools=${_robocity_below_subsystems},${_robocity_subsystems}")

# Folder names in table order.
set(ROBOCITY_LAYER_FOLDERS)
foreach(row IN LISTS ROBOCITY_LAYER_TABLE)
  string(REGEX REPLACE "=.*" "" folder "${row}")
  list(APPEND ROBOCITY_LAYER_FOLDERS ${folder})
endforeach()

# The libraries linked whole (every layer but the executables on top), so component types and
# services that register themselves from static initialisers are never dropped by the linker.
set(ROBOCITY_LAYERS ${ROBOCITY_LAYER_FOLDERS})
list(REMOVE_ITEM ROBOCITY_LAYERS app tools)
