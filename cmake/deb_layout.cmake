# Run by CPack on the staged tree before it is packed (CPACK_PRE_BUILD_SCRIPTS): Debian's layout,
# which a plain `cmake --install` does not need. The manual pages are compressed (gzip -9n: no
# name, no time, so the package is the same from any build), and the changelog goes into the
# package's documents, compressed the same way.
file(GLOB_RECURSE doc_dirs LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/doc/artscene")
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/man1/*.1")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${page}")
  endif()
endforeach()
foreach(dir IN LISTS doc_dirs)
  if(IS_DIRECTORY "${dir}")
    file(COPY_FILE "${CPACK_ARTSCENE_CHANGELOG}" "${dir}/changelog")
    execute_process(COMMAND gzip -9nf "${dir}/changelog" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "gzip could not compress ${dir}/changelog")
    endif()
  endif()
endforeach()
