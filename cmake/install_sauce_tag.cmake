# Run by `cmake --install` after a SAUCE-tagged program is installed (see install.cmake): when the
# installed file no longer ends with its SAUCE record (--strip took it off), tag it again with
# saucetag, the arguments of the build (artscene_sauce_tag) and the date of the built file's
# record. Set by the caller: artscene_built, artscene_installed, artscene_saucetag,
# artscene_sauce_tag.

# ends_with_sauce(<file> <out var>): whether the last 128 bytes of the file are a SAUCE00 record.
function(ends_with_sauce file out_var)
  file(SIZE "${file}" size)
  set(result FALSE)
  if(size GREATER_EQUAL 129)
    math(EXPR offset "${size} - 128")
    # In HEX: read as text, CMake may hand back a byte more than asked for.
    file(READ "${file}" id OFFSET ${offset} LIMIT 7 HEX)
    if(id STREQUAL "53415543453030")
      set(result TRUE)
    endif()
  endif()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

ends_with_sauce("${artscene_installed}" installed_tagged)
if(installed_tagged)
  return()
endif()
ends_with_sauce("${artscene_built}" built_tagged)
if(NOT built_tagged)
  message(FATAL_ERROR "${artscene_built} carries no SAUCE record to install")
endif()
# The record's date (CCYYMMDD) stands 82 bytes into it.
file(SIZE "${artscene_built}" built_size)
math(EXPR date_offset "${built_size} - 128 + 82")
file(READ "${artscene_built}" date_hex OFFSET ${date_offset} LIMIT 8 HEX)
# Digits only: each byte 0x30-0x39 is its digit.
string(REGEX REPLACE "3([0-9])" "\\1" date "${date_hex}")
if(NOT date MATCHES "^[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]$")
  message(FATAL_ERROR "${artscene_built} carries a SAUCE record without a date")
endif()
execute_process(COMMAND "${artscene_saucetag}" ${artscene_sauce_tag} "--date=${date}"
                        "${artscene_installed}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "saucetag could not tag ${artscene_installed} again")
endif()
message(STATUS "Tagged again with its SAUCE record: ${artscene_installed}")
