# sammelbilder.exe and sammelbilder-verteilung.exe with version resources,
# and the zip that hands them out: the programs and a short German guide.

enable_language(RC)
set(package_build_dir ${PROJECT_BINARY_DIR}/packaging)
set(descriptions
  "sammelbilder|Sammelbilder: Packungen bis zum vollen Album"
  "sammelbilder-verteilung|Sammelbilder: Verteilung der Packungen bis zum vollen Album")
foreach(entry IN LISTS descriptions)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 rc_program)
  list(GET entry 1 rc_description)
  configure_file(${packaging_dir}/sammelbilder.rc.in
                 ${package_build_dir}/${rc_program}.rc @ONLY)
  target_sources(${rc_program} PRIVATE ${package_build_dir}/${rc_program}.rc)
endforeach()

sammelbilder_make_guide(${package_build_dir}/LIESMICH.txt WINDOWS)

install(TARGETS sammelbilder sammelbilder-verteilung RUNTIME DESTINATION .)
install(FILES ${package_build_dir}/LIESMICH.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
