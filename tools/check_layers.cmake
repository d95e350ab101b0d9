# Checks that the folders of src/ include each other in one direction only.
# Run: cmake -DSRC=src -P tools/check_layers.cmake   (also the `layers` test of `make test`)
cmake_minimum_required(VERSION 3.22)

# The layers of src/, lowest first. A lower folder never includes a higher one: it tells the
# higher ones what happened through signals. Folders on one line share a rank and must not
# include each other. A new folder under src/ must get a line here.
set(LAYERS
  "engine"
  "state"
  "sound services"
  "controls"
  "world"
  "vehicle"
  "game"
  "windows"
  "hud"
  "app"
)

if(NOT DEFINED SRC OR NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "usage: cmake -DSRC=<path to src> -P check_layers.cmake (SRC=\"${SRC}\" is no folder)")
endif()
get_filename_component(SRC "${SRC}" ABSOLUTE)
# Paths are printed from the tree's own name on, as "src/world/parking.cpp".
get_filename_component(tree "${SRC}" NAME)

# rank_<folder> holds the rank of each folder of the table.
set(rank 0)
foreach(line IN LISTS LAYERS)
  math(EXPR rank "${rank} + 1")
  string(REGEX REPLACE "[ \t]+" ";" names "${line}")
  foreach(name IN LISTS names)
    if(DEFINED rank_${name})
      message(FATAL_ERROR "layers: ${name} is in the table twice (layers ${rank_${name}} and ${rank})")
    endif()
    set(rank_${name} ${rank})
  endforeach()
endforeach()

set(violations 0)
set(checked 0)

file(GLOB entries LIST_DIRECTORIES true RELATIVE "${SRC}" "${SRC}/*")
list(SORT entries)
foreach(folder IN LISTS entries)
  if(NOT IS_DIRECTORY "${SRC}/${folder}")
    continue()
  endif()
  if(NOT DEFINED rank_${folder})
    message("${tree}/${folder} is in no layer")
    math(EXPR violations "${violations} + 1")
    continue()
  endif()
  set(own ${rank_${folder}})

  file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/${folder}/*.h" "${SRC}/${folder}/*.cpp")
  list(SORT files)
  foreach(file IN LISTS files)
    file(READ "${SRC}/${file}" text)
    # Characters that CMake lists treat specially never occur in an include line; blank them
    # so that every line of the file stays one list element and the line numbers hold.
    foreach(special "\\" ";" "[" "]" "\r")
      string(REPLACE "${special}" " " text "${text}")
    endforeach()
    string(REPLACE "\n" ";" lines "${text}")
    get_filename_component(fileDir "${SRC}/${file}" DIRECTORY)

    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        continue()
      endif()
      set(target "${CMAKE_MATCH_1}")
      # A relative include ("../hud/gui.h") names the folder it lands in.
      if(target MATCHES "^\\.")
        get_filename_component(target "${fileDir}/${target}" ABSOLUTE)
        file(RELATIVE_PATH target "${SRC}" "${target}")
        if(target MATCHES "^\\.\\./")
          continue()
        endif()
      endif()
      # A bare name ("gui.h") is a header of the including file's own folder.
      if(NOT target MATCHES "^([^/]+)/")
        continue()
      endif()
      set(other "${CMAKE_MATCH_1}")
      math(EXPR checked "${checked} + 1")
      if(other STREQUAL folder)
        continue()
      endif()

      set(where "${tree}/${file}:${number}: ${folder} includes ${other}")
      if(NOT DEFINED rank_${other})
        message("${where} (${other} is in no layer)")
        math(EXPR violations "${violations} + 1")
      elseif(rank_${other} GREATER own)
        message("${where} (layer ${rank_${other}} above layer ${own})")
        math(EXPR violations "${violations} + 1")
      elseif(rank_${other} EQUAL own)
        message("${where} (both layer ${own}: folders of one layer do not include each other)")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  set(noun violations)
  if(violations EQUAL 1)
    set(noun violation)
  endif()
  message(FATAL_ERROR "layers: ${violations} ${noun} in ${checked} includes checked; the table is at the top of tools/check_layers.cmake")
endif()
message("layers: ${checked} includes checked, none upward")
