# The program installed where users and `man` look for it (bin/, the manual
# page and the documentation under share/), and the Debian package made of
# that tree.

include(GNUInstallDirs)

set(package_build_dir ${PROJECT_BINARY_DIR}/packaging)
# The manual pages in English, the default, and in German (`man` takes
# those under a German locale).
set(manual_pages sammelbilder.1 sammelbilder-verteilung.1
                 de/sammelbilder.1 de/sammelbilder-verteilung.1)
foreach(page IN LISTS manual_pages)
  configure_file(${packaging_dir}/${page}.in ${package_build_dir}/${page}
                 @ONLY)
endforeach()
configure_file(${packaging_dir}/changelog ${package_build_dir}/changelog
               COPYONLY)
sammelbilder_make_guide(${package_build_dir}/LIESMICH.txt)

# The changelog's newest entry names the version that is being built: a
# release without its entry is a mistake worth stopping the build for.
file(STRINGS ${packaging_dir}/changelog newest_entry LIMIT_COUNT 1)
if(NOT newest_entry MATCHES "^sammelbilder \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry is not for "
                      "version ${PROJECT_VERSION}: ${newest_entry}")
endif()

# Manual pages and changelogs are installed gzip-compressed, as Debian
# wants; -n keeps names and times out of the files, so they are reproducible.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed_files)
foreach(file IN LISTS manual_pages ITEMS changelog)
  add_custom_command(
    OUTPUT ${package_build_dir}/${file}.gz
    COMMAND ${GZIP_PROGRAM} -9 -n -k -f ${file}
    DEPENDS ${package_build_dir}/${file}
    WORKING_DIRECTORY ${package_build_dir}
    VERBATIM)
  list(APPEND compressed_files ${package_build_dir}/${file}.gz)
endforeach()
add_custom_target(compressed_documents ALL DEPENDS ${compressed_files})
# Installing takes them with the program, so building the program alone
# must make them too.
add_dependencies(sammelbilder compressed_documents)

install(TARGETS sammelbilder sammelbilder-verteilung
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${package_build_dir}/sammelbilder.1.gz
              ${package_build_dir}/sammelbilder-verteilung.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${package_build_dir}/de/sammelbilder.1.gz
              ${package_build_dir}/de/sammelbilder-verteilung.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)
# The documents: the German guide, the README and docs/ (for maintainers,
# with the picture the README shows), the copyright and the changelog.
install(FILES ${package_build_dir}/LIESMICH.txt ${PROJECT_SOURCE_DIR}/README.md
              ${packaging_dir}/copyright ${package_build_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# The web page, where the preset `web` builds it (scripts/test-web.sh does
# so before the package is made); a build without it installs no page.
set(SAMMELBILDER_WEB_SITE ${PROJECT_SOURCE_DIR}/build/web/site CACHE PATH
    "The built web page that the package installs")
install(DIRECTORY ${SAMMELBILDER_WEB_SITE}/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/sammelbilder/web
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        OPTIONAL)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "sammelbilder maintainers <maintainers@sammelbilder.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A German-language console program that simulates a collector who buys\n"
    "packs of stickers until every picture of an album has been obtained,\n"
    "many times over, and reports the smallest, the largest and the average\n"
    "number of packs that a filling needed. The pictures are drawn from a\n"
    "fixed pseudo-random sequence, so the same three numbers always give the\n"
    "same report. sammelbilder-verteilung makes the same runs and shows\n"
    "their whole distribution: quantiles, the textbook expectation, a\n"
    "histogram, a CSV table and an SVG picture.")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
