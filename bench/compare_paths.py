#!/usr/bin/env python3
"""Times the program on two instruction-set paths side by side.

Runs `sammelbilder ALBUM PACK RUNS` with SAMMELBILDER_ENGINE set to each
path in turn, alternating the order from one round to the next, so that a
change in the machine's load falls on both; prints each path's median user +
system seconds (the time spent waiting for a processor on a shared machine
is not the program's) and median wall seconds, the median of the rounds'
ratios, and stops if the paths' reports differ. --cpu N pins every run to
processor N (taskset), else the program uses every processor it may.

  bench/compare_paths.py [--cpu N] [--rounds N] [--paths avx2,avx512]
                         [--program PATH] [INPUT ...]

An INPUT is "ALBUM PACK RUNS"; without one, the inputs of docs/performance.md's
tables are timed.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

INPUTS = [
    "640 5 100000", "640 5 1000000", "10 5 10000000", "2 1 100000000",
    "1 5 100000000", "100000 5 20", "1000000 5 1", "5000000 1 3",
    "640 5 900000", "640 5 2147483647", "2 1 2147483647", "10 5 2147483647",
    "1 5 2147483647", "536870909 1 1", "100000000 1 2",
    "1000 1000000 1000000", "150000000 1 1", "1000 2147483647 2147483647",
    "1000 999999 2147483647", "1000 15000 2147483647",
    "65536 3000001 2147483647", "1000 13001 2147483647",
    "1000 10001 2147483647", "1000 8001 2147483647", "1000 999999 3000000",
    "1000 15001 3000000", "65536 3000001 20000",
]


def run(program, numbers, path, cpu):
    """The report, user + system seconds and wall seconds of one run."""
    command = [program, *numbers]
    if cpu is not None:
        command = ["taskset", "-c", str(cpu), *command]
    env = dict(os.environ, SAMMELBILDER_ENGINE=path)
    start = time.monotonic()
    child = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, env=env)
    report = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    if status != 0:
        sys.exit(f"{' '.join(command)}: exit status {status}")
    return report, usage.ru_utime + usage.ru_stime, wall


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cpu", type=int)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--paths", default="avx2,avx512")
    parser.add_argument("--program",
                        default=os.path.join(ROOT, "build", "default",
                                             "sammelbilder"))
    parser.add_argument("inputs", nargs="*")
    options = parser.parse_args()
    paths = options.paths.split(",")
    cores = "all" if options.cpu is None else f"one ({options.cpu})"
    with open("/proc/loadavg") as load:
        print(f"cores: {cores}, load {' '.join(load.read().split()[:3])}")
    print(f"| input | {' | '.join(p + ' s (wall)' for p in paths)} | "
          f"{paths[0]}/{paths[-1]} |")
    print("|---" * (len(paths) + 2) + "|")
    for text in options.inputs or INPUTS:
        numbers = text.split()
        times = {path: [] for path in paths}
        reports = set()
        for round_ in range(options.rounds):
            order = paths if round_ % 2 == 0 else paths[::-1]
            for path in order:
                report, cpu_seconds, wall = run(options.program, numbers, path,
                                                options.cpu)
                reports.add(report)
                times[path].append((cpu_seconds, wall))
        if len(reports) != 1:
            sys.exit(f"{text}: the paths' reports differ")
        ratio = statistics.median(
            a[0] / b[0] for a, b in zip(times[paths[0]], times[paths[-1]]))
        cells = [f"{statistics.median(t[0] for t in times[p]):.3f} "
                 f"({statistics.median(t[1] for t in times[p]):.3f})"
                 for p in paths]
        print(f"| {text} | {' | '.join(cells)} | {ratio:.3f} |", flush=True)


if __name__ == "__main__":
    main()
