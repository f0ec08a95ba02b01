# How the program reaches its users: the install layout, the files installed
# beside the program and the package that `cpack` makes of them (a Debian
# package on Linux, a zip on Windows). Included after the `sammelbilder`
# target is defined.

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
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
