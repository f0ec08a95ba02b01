# The tests of the cross-built Windows program, run under the emulator.
target_sources(unit_tests PRIVATE
  ${PROJECT_SOURCE_DIR}/console/platform-win32_test.cc)
add_test(NAME unit_tests COMMAND unit_tests)

# Starts the program with raw command lines and chosen standard handles, as
# only Windows can; it finds the program beside itself.
add_executable(windows_process_tests windows_process_test.cc)
target_link_libraries(windows_process_tests PRIVATE GTest::gtest_main)
set_target_properties(windows_process_tests PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
add_dependencies(windows_process_tests sammelbilder)
add_test(NAME windows_process_tests COMMAND windows_process_tests)
