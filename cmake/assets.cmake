# add_screen_assets(TARGET <target> NAMESPACE <ns> SOURCES <a.scr> ...)
#
# Compiles each screen source with screenc at build time and adds the result to <target>. A
# source at <dir>/<stem>.scr, <dir> relative to the repository root, becomes the pair
# <dir>/<stem>.h and <dir>/<stem>.cpp under <target's binary dir>/<target>_screens/, and that folder
# is added to the target's include path: assets/demo/title.scr is included as
# "assets/demo/title.h". The symbols are named after the stem in UpperCamelCase (title ->
# kTitle, main_menu -> kMainMenu, plus kTitleWidth, kTitleHeight, kTitleCells) in namespace
# <ns>. Relative SOURCES are taken from the calling CMakeLists' folder; the target may live in
# any folder. Adding the same source to the same target again is ignored.

# The repository root, which include paths of generated headers are relative to.
get_filename_component(SCREEN_ASSETS_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# _asset_source_parts(<path> <extension> <example stem> <caller> <out root>
#                     <relative var> <out_base var> <name var>)
#
# Checks that an asset source lies in the repository and is named in lower case words joined by _,
# then gives its path relative to the repository, the base path of its generated files under <out root> (same folders as the source)
# and its C++ name: title -> Title, main_menu -> MainMenu.
function(_asset_source_parts path extension example caller out_root relative_var out_base_var
         name_var)
  file(RELATIVE_PATH relative "${SCREEN_ASSETS_ROOT}" "${path}")
  if(relative MATCHES "^\\.\\./" OR IS_ABSOLUTE "${relative}")
    message(FATAL_ERROR "${caller}: ${path} is outside the repository")
  endif()
  if(NOT relative MATCHES "^(.*/)?([a-z][a-z0-9_]*)\\.${extension}$")
    message(FATAL_ERROR
            "${caller}: ${relative}: the name must be lower case words with _ "
            "between them, ending in .${extension} (e.g. ${example}.${extension})")
  endif()
  set(stem "${CMAKE_MATCH_2}")
  string(REGEX REPLACE "\\.${extension}$" "" out_base "${out_root}/${relative}")
  string(REPLACE "_" ";" words "${stem}")
  set(name "")
  foreach(word IN LISTS words)
    string(SUBSTRING "${word}" 0 1 first)
    string(SUBSTRING "${word}" 1 -1 others)
    string(TOUPPER "${first}" first)
    string(APPEND name "${first}${others}")
  endforeach()
  set(${relative_var} "${relative}" PARENT_SCOPE)
  set(${out_base_var} "${out_base}" PARENT_SCOPE)
  set(${name_var} "${name}" PARENT_SCOPE)
endfunction()

function(add_screen_assets)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "TARGET;NAMESPACE" "SOURCES")
  if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_TARGET OR NOT ARG_NAMESPACE OR NOT ARG_SOURCES)
    message(FATAL_ERROR
            "usage: add_screen_assets(TARGET <target> NAMESPACE <ns> SOURCES <a.scr> ...)")
  endif()
  if(NOT TARGET ${ARG_TARGET})
    message(FATAL_ERROR "add_screen_assets: no target named '${ARG_TARGET}'")
  endif()

  get_target_property(target_binary_dir ${ARG_TARGET} BINARY_DIR)
  set(out_root "${target_binary_dir}/${ARG_TARGET}_screens")
  get_target_property(done ${ARG_TARGET} SCREEN_ASSETS_ADDED)
  if(NOT done)
    set(done "")
  endif()

  set(outputs "")
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    # Entries of `done` are NAMESPACE|PATH.
    set(added_in "")
    foreach(entry IN LISTS done)
      if(entry MATCHES "^([^|]*)\\|(.*)$" AND CMAKE_MATCH_2 STREQUAL path)
        set(added_in "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    if(added_in STREQUAL ARG_NAMESPACE)
      continue()
    elseif(added_in)
      message(FATAL_ERROR "add_screen_assets: ${path} is already part of ${ARG_TARGET} in "
                          "namespace ${added_in}")
    endif()
    _asset_source_parts("${path}" scr main_menu add_screen_assets "${out_root}" relative out_base
                        name)

    get_filename_component(out_dir "${out_base}" DIRECTORY)
    add_custom_command(
      OUTPUT "${out_base}.h" "${out_base}.cpp"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${out_dir}"
      COMMAND screenc "${path}" --name "${name}" --header "${out_base}.h"
              --source "${out_base}.cpp" --namespace "${ARG_NAMESPACE}"
      DEPENDS "${path}" screenc
      COMMENT "Compiling screen ${relative}"
      VERBATIM)
    list(APPEND outputs "${out_base}.h" "${out_base}.cpp")
    list(APPEND done "${ARG_NAMESPACE}|${path}")
  endforeach()
  set_property(TARGET ${ARG_TARGET} PROPERTY SCREEN_ASSETS_ADDED "${done}")
  if(NOT outputs)
    return()
  endif()

  # The commands run in a target of this folder, which the consumer waits for, so the consumer
  # may be defined in another folder.
  set(generator "${ARG_TARGET}_screens")
  set(counter 1)
  while(TARGET ${generator})
    math(EXPR counter "${counter} + 1")
    set(generator "${ARG_TARGET}_screens_${counter}")
  endwhile()
  add_custom_target(${generator} DEPENDS ${outputs})
  add_dependencies(${ARG_TARGET} ${generator})
  target_sources(${ARG_TARGET} PRIVATE ${outputs})
  target_include_directories(${ARG_TARGET} PUBLIC "${out_root}")
endfunction()

# add_song_assets(TARGET <target> NAMESPACE <ns> SOURCES <a.song> ...)
#
# Compiles each song source (a note table, see assets/songs/README.md) with hscc at build time
# into an HSC-Tracker module held in a C++ array, and adds it to <target>. A source at
# <dir>/<stem>.song, <dir> relative to the repository root, becomes <dir>/<stem>.h, <dir>/<stem>.cpp
# and the module file <dir>/<stem>.hsc under <target's binary dir>/<target>_songs/, which is added
# to the target's include path: assets/songs/packview.song is included as
# "assets/songs/packview.h" and declares packview -> kPackviewSong and kPackviewSongBytes in
# namespace <ns>. Relative SOURCES are taken from the calling CMakeLists' folder.
function(add_song_assets)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "TARGET;NAMESPACE" "SOURCES")
  if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_TARGET OR NOT ARG_NAMESPACE OR NOT ARG_SOURCES)
    message(FATAL_ERROR
            "usage: add_song_assets(TARGET <target> NAMESPACE <ns> SOURCES <a.song> ...)")
  endif()
  if(NOT TARGET ${ARG_TARGET})
    message(FATAL_ERROR "add_song_assets: no target named '${ARG_TARGET}'")
  endif()

  get_target_property(target_binary_dir ${ARG_TARGET} BINARY_DIR)
  set(out_root "${target_binary_dir}/${ARG_TARGET}_songs")
  get_target_property(done ${ARG_TARGET} SONG_ASSETS_ADDED)
  if(NOT done)
    set(done "")
  endif()

  set(outputs "")
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(path IN_LIST done)
      continue()
    endif()
    _asset_source_parts("${path}" song intro_theme add_song_assets "${out_root}" relative out_base
                        name)

    get_filename_component(out_dir "${out_base}" DIRECTORY)
    add_custom_command(
      OUTPUT "${out_base}.h" "${out_base}.cpp" "${out_base}.hsc"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${out_dir}"
      COMMAND hscc "${path}" --name "${name}Song" --header "${out_base}.h"
              --source "${out_base}.cpp" --namespace "${ARG_NAMESPACE}" --hsc "${out_base}.hsc"
      DEPENDS "${path}" hscc
      COMMENT "Composing song ${relative}"
      VERBATIM)
    list(APPEND outputs "${out_base}.h" "${out_base}.cpp" "${out_base}.hsc")
    list(APPEND done "${path}")
  endforeach()
  set_property(TARGET ${ARG_TARGET} PROPERTY SONG_ASSETS_ADDED "${done}")
  if(NOT outputs)
    return()
  endif()

  set(generator "${ARG_TARGET}_songs")
  set(counter 1)
  while(TARGET ${generator})
    math(EXPR counter "${counter} + 1")
    set(generator "${ARG_TARGET}_songs_${counter}")
  endwhile()
  add_custom_target(${generator} DEPENDS ${outputs})
  add_dependencies(${ARG_TARGET} ${generator})
  list(FILTER outputs INCLUDE REGEX "\\.cpp$")
  target_sources(${ARG_TARGET} PRIVATE ${outputs})
  target_include_directories(${ARG_TARGET} PUBLIC "${out_root}")
endfunction()
