/*
 * Runs the program on the host platform and returns its result as exit status.
 */
#include "console/platform.h"
#include "verteilung/distribution_program.h"

int main(int argc, char** argv) {
  return sammelbilder::RunDistributionProgram(sammelbilder::HostPlatform(),
                                              argc, argv);
}
