# Installation: the programs into bin, a manual page for each into share/man/man1, the README, the
# behaviour notes, the copyright and the font licences into share/doc/artscene; the desktop's files
# come from tools/desktop. Everything else a program needs (fonts, screens, songs) is compiled
# into it, so an installed program runs from any directory.
#
#   cmake --install build --prefix DIR [--strip]
include(GNUInstallDirs)

# The programs that are installed, each with a manual page docs/man/<program>.1.in.
set(ARTSCENE_PROGRAMS appgen appform artview packview hscplay saucetag)

# artscene_manual_page(<program>)
#
# Makes <build>/man/<program>.1 from docs/man/<program>.1.in: @PROJECT_VERSION@ and
# @ARTSCENE_RELEASE_DATE@ are filled in, and @PLATFORM_OPTIONS@, @KEY_SCRIPTS@,
# @PLATFORM_STATUSES@, @HOST_PATHS@ (the viewers) and @MENU_DOCUMENTS@ (the generators) become the
# texts of docs/man/*.roff that the programs on the emulated PC share.
function(artscene_manual_page program)
  set(man_dir "${PROJECT_SOURCE_DIR}/docs/man")
  foreach(part platform_options key_scripts platform_statuses host_paths menu_documents)
    string(REPLACE "_" "-" file "${part}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${man_dir}/${file}.roff")
    file(READ "${man_dir}/${file}.roff" text)
    string(TOUPPER "${part}" name)
    set(${name} "${text}")
  endforeach()
  configure_file("${man_dir}/${program}.1.in" "${PROJECT_BINARY_DIR}/man/${program}.1" @ONLY)
endfunction()

# artscene_install_program(<target>)
#
# Installs the program <target> into bin and its manual page into man1. A program file that ends
# with a SAUCE record (the target's property SAUCE_TAG holds the saucetag arguments it was tagged
# with after every link) keeps it: stripping at install (cmake --install --strip) cuts the record
# off with the symbols, so the install then tags the stripped file again, with the same arguments
# and the date of the built file's record.
function(artscene_install_program target)
  get_target_property(sauce_tag ${target} SAUCE_TAG)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES "${PROJECT_BINARY_DIR}/man/${target}.1"
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  if(sauce_tag)
    # The escaped \${...} are read when the install runs, so that --prefix and DESTDIR count.
    if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
      set(bin_dir "${CMAKE_INSTALL_BINDIR}")
    else()
      set(bin_dir "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
    endif()
    install(CODE "
      set(artscene_built \"$<TARGET_FILE:${target}>\")
      set(artscene_installed
          \"\$ENV{DESTDIR}${bin_dir}/$<TARGET_FILE_NAME:${target}>\")
      set(artscene_saucetag \"$<TARGET_FILE:saucetag>\")
      set(artscene_sauce_tag \"${sauce_tag}\")
      include(\"${PROJECT_SOURCE_DIR}/cmake/install_sauce_tag.cmake\")
    ")
  endif()
endfunction()

# artscene_install_programs(): artscene_install_program() for each of ARTSCENE_PROGRAMS that is a
# target. Called once the whole tree has been read.
function(artscene_install_programs)
  foreach(program IN LISTS ARTSCENE_PROGRAMS)
    if(TARGET ${program})
      artscene_install_program(${program})
    endif()
  endforeach()
endfunction()

# The documents.
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/docs/BEHAVIOUR.md"
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES "${PROJECT_SOURCE_DIR}/tools/debian/copyright" DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES "${PROJECT_SOURCE_DIR}/assets/fonts/README.md"
        DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME FONTS.md)
