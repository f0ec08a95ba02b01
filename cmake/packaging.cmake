# How the program reaches its users: the install layout, the files installed
# beside the program and the package that `cpack` makes of them (a Debian
# package on Linux, a zip on Windows). Included after the `sammelbilder`
# target is defined.

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)

# The German guide LIESMICH.txt made from its template at `output`: the
# version filled in, the marker lines around its examples (which the test
# document_examples checks against the programs) taken out. WINDOWS gives
# the editors there CR LF and a byte order mark that says UTF-8.
function(sammelbilder_make_guide output)
  cmake_parse_arguments(PARSE_ARGV 1 guide "WINDOWS" "" "")
  set(template ${packaging_dir}/LIESMICH.txt.in)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
  file(READ ${template} text)
  string(REGEX REPLACE "<!-- [^\n]* -->\n" "" text "${text}")
  if(guide_WINDOWS)
    string(ASCII 239 187 191 byte_order_mark)
    file(CONFIGURE OUTPUT ${output} CONTENT "${byte_order_mark}${text}"
         @ONLY NEWLINE_STYLE CRLF)
  else()
    file(CONFIGURE OUTPUT ${output} CONTENT "${text}" @ONLY NEWLINE_STYLE LF)
  endif()
endfunction()
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_package.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/linux_package.cmake)
endif()

set(CPACK_PACKAGE_NAME sammelbilder)
set(CPACK_PACKAGE_VENDOR "sammelbilder maintainers")
set(CPACK_PACKAGE_FILE_NAME sammelbilder-${CMAKE_SYSTEM_NAME})
# The program is handed out without its symbol table.
set(CPACK_STRIP_FILES ON)
include(CPack)
