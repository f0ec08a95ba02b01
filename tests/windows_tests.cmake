# The tests of the cross-built Windows program, run under the emulator.
add_test(NAME unit_tests COMMAND unit_tests)
