# sammelbilder.exe with a version resource, and the zip that hands it out:
# the program and a short German guide, side by side.

enable_language(RC)
set(package_build_dir ${PROJECT_BINARY_DIR}/packaging)
configure_file(${packaging_dir}/sammelbilder.rc.in
               ${package_build_dir}/sammelbilder.rc @ONLY)
target_sources(sammelbilder PRIVATE ${package_build_dir}/sammelbilder.rc)

# Windows editors expect CR LF; the byte order mark in the source tells
# them that the text is UTF-8.
configure_file(${packaging_dir}/LIESMICH.txt.in
               ${package_build_dir}/LIESMICH.txt @ONLY NEWLINE_STYLE CRLF)

install(TARGETS sammelbilder RUNTIME DESTINATION .)
install(FILES ${package_build_dir}/LIESMICH.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
