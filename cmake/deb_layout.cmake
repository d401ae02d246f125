# Run by CPack on the staged tree before it is packed (CPACK_PRE_BUILD_SCRIPTS): Debian's layout,
# which a plain `cmake --install` does not need. The manual pages are compressed (gzip -9n: no
# name, no time, so the package is the same from any build), and the changelog goes into the
# package's documents, compressed the same way.
file(GLOB_RECURSE staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
set(compressed "")
foreach(file IN LISTS staged)
  if(file MATCHES "/share/man/man[1-8]/[^/]+\\.[1-8]$")
    list(APPEND compressed "${file}")
  elseif(file MATCHES "/share/doc/artscene/copyright$")
    get_filename_component(doc_dir "${file}" DIRECTORY)
    file(COPY_FILE "${CPACK_ARTSCENE_CHANGELOG}" "${doc_dir}/changelog")
    list(APPEND compressed "${doc_dir}/changelog")
  endif()
endforeach()
if(NOT compressed)
  message(FATAL_ERROR "no manual pages staged in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
execute_process(COMMAND gzip -9nf ${compressed} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${compressed}")
endif()
