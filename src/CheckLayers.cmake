# Fails when a file includes a header of a room it may not: every room includes only itself and
# the rooms below it, never one above or beside it.
# - The subsystems, lowest first: LAYERS names, for each room, the rooms below it that it may
#   include. A room marked "-" (rental's "reservations-") may be included, but not its forms
#   (Unt*.h): one kind opens another's windows through the functions it publishes.
# - A server/ folder includes only db/ and the server/ folders of its own room and the rooms its
#   room may include: no widgets, no client code.
# - SERVER_ROOMS names the server-side rooms of a subsystem besides its server/ folder, each with
#   the server-side folders of its own subsystem it sits on: they keep the server/ rule, a server/
#   folder may include them as it may a server/ folder, and what they sit on never includes them.
# - The core's rooms, lowest first in CORE_ROOMS: a core room includes only itself and the core
#   rooms before it, and nothing of a subsystem or of app/.
cmake_minimum_required(VERSION 3.25)
set(base "db platform")
set(LAYERS
  "db:"
  "platform:db"
  "core:${base}"
  "organisation:${base} core"
  "fleet:${base} core"
  "customers:${base} core organisation fleet"
  "finance:${base} core organisation fleet customers"
  "documents:${base} core organisation fleet customers finance"
  "reservations:${base} core organisation fleet customers finance documents"
  "rental:${base} core organisation fleet customers finance documents reservations-"
  "longterm:${base} core organisation fleet customers finance documents"
  "fleetrecords:${base} core organisation fleet customers finance documents"
  "reports:${base} core organisation fleet customers finance documents reservations rental longterm fleetrecords"
  "app:${base} core organisation fleet customers finance documents reservations rental longterm fleetrecords reports")

set(SERVER_ROOMS
  "documents/totals:documents/server")

set(server_rooms "")
foreach(entry ${SERVER_ROOMS})
  string(REGEX MATCH "^[a-z]+/[a-z]+" server_room "${entry}")
  string(REGEX REPLACE "^[a-z]+/[a-z]+:" "" under "${entry}")
  string(REPLACE " " ";" under "${under}")
  list(APPEND server_rooms ${server_room})
  foreach(folder ${under})
    list(APPEND above_${folder} ${server_room})
  endforeach()
endforeach()

set(rooms "")
foreach(entry ${LAYERS})
  string(REGEX MATCH "^[a-z]+" room "${entry}")
  string(REGEX REPLACE "^[a-z]+:" "" below "${entry}")
  string(REPLACE " " ";" below "${below}")
  list(APPEND rooms ${room})
  set(below_${room} ${below})
endforeach()

set(violations "")
foreach(room ${rooms})
  file(GLOB_RECURSE files ${SRC_DIR}/${room}/*.h ${SRC_DIR}/${room}/*.cpp)
  foreach(file ${files})
    file(RELATIVE_PATH rel ${SRC_DIR} ${file})
    set(server_file FALSE)
    if(rel MATCHES "/server/")
      set(server_file TRUE)
    endif()
    string(REGEX MATCH "^[a-z]+/[a-z]+" folder "${rel}")
    if(folder IN_LIST server_rooms)
      set(server_file TRUE)
    endif()
    set(core_index -1)
    if(rel MATCHES "^core/([a-z]+)/")
      list(FIND CORE_ROOMS ${CMAKE_MATCH_1} core_index)
    endif()
    file(STRINGS ${file} includes REGEX "^#include \"")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" header "${line}")
      if(header MATCHES "\\.moc$")
        continue() # moc's output for the file itself
      endif()
      string(REGEX MATCH "^[a-z]+" target "${header}")
      set(allowed FALSE)
      if(target STREQUAL room)
        set(allowed TRUE)
      elseif("${target}" IN_LIST below_${room})
        set(allowed TRUE)
      elseif("${target}-" IN_LIST below_${room})
        get_filename_component(name ${header} NAME)
        if(NOT name MATCHES "^Unt")
          set(allowed TRUE)
        endif()
      endif()
      string(REGEX MATCH "^[a-z]+/[a-z]+" header_folder "${header}")
      if(allowed AND server_file AND NOT target STREQUAL "db" AND NOT header MATCHES "^[a-z]+/server/"
         AND NOT header_folder IN_LIST server_rooms)
        set(allowed FALSE)
      endif()
      if(allowed AND DEFINED above_${folder} AND header_folder IN_LIST above_${folder})
        set(allowed FALSE)
      endif()
      if(allowed AND core_index GREATER -1 AND header MATCHES "^core/([a-z]+)/")
        list(FIND CORE_ROOMS ${CMAKE_MATCH_1} target_index)
        if(target_index GREATER core_index)
          set(allowed FALSE)
        endif()
      endif()
      if(NOT allowed)
        list(APPEND violations "${rel}: ${header}")
      endif()
    endforeach()
  endforeach()
endforeach()

# A folder of src/ that the table does not name would escape the check.
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SRC_DIR} ${SRC_DIR}/*)
foreach(folder ${folders})
  if(IS_DIRECTORY ${SRC_DIR}/${folder} AND NOT folder STREQUAL "resources" AND NOT folder IN_LIST rooms)
    list(APPEND violations "${folder}/: a room the layers do not name")
  endif()
endforeach()

if(violations)
  list(JOIN violations "\n" text)
  message(FATAL_ERROR "Rooms include what is above or beside them:\n${text}")
endif()
message(STATUS "rooms: every include points down")
