# Run by `cmake --install` (see tools/desktop/CMakeLists.txt): writes the desktop entries into
# share/applications and the thumbnailer's entry into share/thumbnailers, with the installed
# programs' full paths (@ARTSCENE_BINDIR@, @ARTSCENE_LIBEXECDIR@) filled in. Set by the caller:
# artscene_templates, ARTSCENE_BINDIR, ARTSCENE_LIBEXECDIR, artscene_datadir.
foreach(template IN LISTS artscene_templates)
  get_filename_component(name "${template}" NAME)
  string(REGEX REPLACE "\\.in$" "" name "${name}")
  if(name MATCHES "\\.desktop$")
    set(destination "${artscene_datadir}/applications")
  else()
    set(destination "${artscene_datadir}/thumbnailers")
  endif()
  file(READ "${template}" text)
  string(CONFIGURE "${text}" text @ONLY)
  file(MAKE_DIRECTORY "${destination}")
  file(WRITE "${destination}/${name}" "${text}")
  file(CHMOD "${destination}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  message(STATUS "Installing: ${destination}/${name}")
endforeach()
