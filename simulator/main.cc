/*
 * Runs the program on the host platform and returns its result.
 */
#include "console/platform.h"
#include "simulator/driver.h"

int main(int argc, char** argv) {
  return sammelbilder::RunProgram(sammelbilder::HostPlatform(), argc, argv);
}
