#!/usr/bin/env python3
"""Times the program against the plain reference engine and the floor.

Builds, with the project's Release flags, the program (sammelbilder), the
engine alone (engine_program), the reference algorithm (reference_program)
and the floor (floor_program, which only makes and scales as many draws as
the engine's runs consumed, with the widest vectors the processor has),
times each input with hyperfine, checks that engine and reference agree,
measures peak memory with /usr/bin/time -v and prints the ratios next to the
targets. Program, engine and floor are timed on every path the processor
can take (SAMMELBILDER_ENGINE=avx512, avx2; --paths to choose), each beside
the floor of its own instruction set, in one run. Every timed process is
pinned to one processor (--cpu, default 2) by taskset, so that the figures
are per core; --cpu -1 leaves them free. --cpu-time takes user + system
seconds (hyperfine's means) instead of wall-clock medians: on a machine
shared with other work, time spent waiting for the processor is not the
program's.

  bench/compare_engines.py [--runs N] [--cpu N] [--paths P,Q] [--cpu-time]
                           [--skip-build] [--quick]
  bench/compare_engines.py --markdown   # also prints the table of docs/performance.md

Where the reference takes hours (its completeness scan after every pack is
quadratic in the album size), it is timed on a smaller album and scaled by
the square of the size ratio; such rows are marked "extrapolated".
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build", "default")
LARGEST_ALBUM = 536870909

# (album, pack, runs, album on which the reference is timed when smaller)
INPUTS = [
    (640, 5, 100000, None),
    (640, 5, 1000000, None),
    (10, 5, 10000000, None),
    (2, 1, 100000000, None),
    (1, 5, 100000000, None),
    (100000, 5, 20, None),
    (1000000, 5, 1, None),
    (5000000, 1, 3, 100000),
]

# The per-core targets: input, largest program/floor.
FLOOR_TARGETS = [
    ("640 5 1000000", 3.0),
    ("10 5 10000000", 3.0),
    ("2 1 100000000", 3.0),
    ("5000000 1 3", 6.0),
]

# The processor every timed process is pinned to, or None.
PINNED_CPU = None
# Whether timings are user + system seconds rather than wall-clock ones.
CPU_TIME = False


def available_paths():
    """The vector paths this processor can take, widest first, as
    SAMMELBILDER_ENGINE names them (the portable one only when asked)."""
    flags = set()
    with open("/proc/cpuinfo") as cpuinfo:
        for line in cpuinfo:
            if line.startswith("flags"):
                flags = set(line.split(":", 1)[1].split())
                break
    paths = []
    if {"avx512f", "avx512bw"} <= flags:
        paths.append("avx512")
    if "avx2" in flags:
        paths.append("avx2")
    return paths or ["portable"]


def pinned(command):
    if PINNED_CPU is None:
        return command
    return ["taskset", "-c", str(PINNED_CPU), *command]


def build():
    subprocess.run(["cmake", "--preset", "default"], cwd=ROOT, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "default", "--target",
                    "sammelbilder", "engine_program", "reference_program",
                    "floor_program"], cwd=ROOT, check=True,
                   stdout=subprocess.DEVNULL)


def program(name):
    folder = BUILD if name == "sammelbilder" else os.path.join(BUILD, "bench")
    return os.path.join(folder, name)


def environment(path):
    env = dict(os.environ)
    if path is not None:
        env["SAMMELBILDER_ENGINE"] = path
    return env


def output_of(command, path=None):
    return subprocess.run(pinned(command), check=True, capture_output=True,
                          text=True, stdin=subprocess.DEVNULL,
                          env=environment(path)).stdout


def median_seconds(command, runs, path=None):
    """The median wall time of `command` over `runs` runs, by hyperfine (or
    the mean user + system time with --cpu-time)."""
    with tempfile.NamedTemporaryFile(suffix=".json") as report:
        warmup = ["--warmup", "1"] if runs > 1 else []
        subprocess.run(["hyperfine", "-N", "--runs", str(runs), *warmup,
                        "--export-json", report.name, "--",
                        " ".join(pinned(command))],
                       check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, env=environment(path))
        result = json.load(open(report.name))["results"][0]
        if CPU_TIME:
            return result["user"] + result["system"]
        return result["median"]


def peak_kilobytes(command):
    result = subprocess.run(["/usr/bin/time", "-v", *command],
                            capture_output=True, text=True,
                            stdin=subprocess.DEVNULL, check=True)
    return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)",
                         result.stderr).group(1))


def statistics(name, album, pack, runs, path=None):
    """min, max, total and final seed as the bench programs print them."""
    return output_of([program(name), str(album), str(pack), str(runs)],
                     path).split()


def compare(album, pack, runs, reference_album, repeats, paths):
    args = [str(album), str(pack), str(runs)]
    engine = statistics("engine_program", album, pack, runs)
    draws = int(engine[2]) * pack
    row = {"input": f"{album} {pack} {runs}", "draws": draws, "paths": {}}
    for path in paths:
        if statistics("engine_program", album, pack, runs, path) != engine:
            sys.exit(f"path {path} disagrees on {row['input']}")
        row["paths"][path] = {
            "program": median_seconds([program("sammelbilder"), *args],
                                      repeats, path),
            "engine": median_seconds([program("engine_program"), *args],
                                     repeats, path),
            "floor": median_seconds(
                [program("floor_program"), str(album), str(draws)], repeats,
                path),
        }
    # The table of docs/performance.md shows the widest path.
    row.update(row["paths"][paths[0]])
    if reference_album is None:
        reference = statistics("reference_program", album, pack, runs)
        row["agree"] = "yes" if reference == engine else "NO"
        row["reference"] = median_seconds(
            [program("reference_program"), *args],
            1 if draws > 1e8 or album >= 100000 else 3)
        row["note"] = "measured"
    else:
        small = [str(reference_album), str(pack), str(runs)]
        reference = statistics("reference_program", reference_album, pack,
                               runs)
        small_engine = statistics("engine_program", reference_album, pack,
                                  runs)
        row["agree"] = ("yes" if reference == small_engine else "NO") + \
            f" (album {reference_album})"
        row["reference"] = median_seconds(
            [program("reference_program"), *small], 1) * \
            (album / reference_album) ** 2
        row["note"] = (f"extrapolated from album {reference_album} "
                       f"x ({album}/{reference_album})^2")
    return row


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5,
                        help="hyperfine runs per timing (default 5)")
    parser.add_argument("--skip-build", action="store_true")
    parser.add_argument("--quick", action="store_true",
                        help="only the first two inputs")
    parser.add_argument("--cpu", type=int, default=2,
                        help="processor to pin every timed process to "
                        "(default 2; -1: not pinned)")
    parser.add_argument("--markdown", action="store_true",
                        help="also print the table as docs/performance.md shows it")
    parser.add_argument("--paths", default=None,
                        help="comma-separated paths to time (default: every "
                        "vector path this processor can take)")
    parser.add_argument("--cpu-time", action="store_true",
                        help="user + system seconds instead of wall time")
    options = parser.parse_args()
    global PINNED_CPU, CPU_TIME
    PINNED_CPU = None if options.cpu < 0 else options.cpu
    CPU_TIME = options.cpu_time
    paths = (options.paths.split(",") if options.paths
             else available_paths())
    if not options.skip_build:
        build()
    model = re.search(r"Model name:\s*(.*)", output_of(["lscpu"]))
    print(f"machine: {model.group(1) if model else 'unknown'}, "
          f"{os.cpu_count()} logical processors; timed on "
          f"{'processor ' + str(PINNED_CPU) if PINNED_CPU is not None else 'all of them'}")
    kind = ("mean user + system time" if CPU_TIME else "median wall time")
    print(f"times: {kind} of {options.runs} hyperfine runs, in seconds; "
          f"paths: {', '.join(paths)}, each beside its own floor\n")
    header = (f"{'input':<18}{'path':<9}{'draws':>12}{'program':>10}"
              f"{'engine':>10}{'floor':>10}{'prog/floor':>12}"
              f"{'reference':>12}{'ref/prog':>10}  agree  reference timing")
    print(header)
    rows = []
    for album, pack, runs, reference_album in (
            INPUTS[:2] if options.quick else INPUTS):
        row = compare(album, pack, runs, reference_album, options.runs, paths)
        rows.append(row)
        for path, times in row["paths"].items():
            print(f"{row['input']:<18}{path:<9}{row['draws']:>12}"
                  f"{times['program']:>10.3f}{times['engine']:>10.3f}"
                  f"{times['floor']:>10.3f}"
                  f"{times['program'] / times['floor']:>12.2f}"
                  f"{row['reference']:>12.2f}"
                  f"{row['reference'] / times['program']:>10.0f}"
                  f"  {row['agree']}  {row['note']}", flush=True)

    kilobytes = peak_kilobytes(
        [program("sammelbilder"), str(LARGEST_ALBUM), "1", "0"])
    print(f"\npeak memory of 'sammelbilder {LARGEST_ALBUM} 1 0' (the marks "
          f"are allocated before the runs): {kilobytes / 1024:.1f} MiB")

    print("\ntargets:")
    by_input = {row["input"]: row for row in rows}
    checks = [
        (key, f"{path}: program/floor <= {limit}",
         lambda r, path=path: r["paths"][path]["program"] /
         r["paths"][path]["floor"],
         lambda v, limit=limit: v <= limit)
        for key, limit in FLOOR_TARGETS for path in paths
    ] + [
        ("640 5 1000000", "reference/program >= 50",
         lambda r: r["reference"] / r["program"], lambda v: v >= 50),
        ("1000000 5 1", "reference/program >= 1000",
         lambda r: r["reference"] / r["program"], lambda v: v >= 1000),
    ]
    for key, text, value_of, met in checks:
        if key in by_input:
            value = value_of(by_input[key])
            print(f"  {key}: {text}: {value:.2f} "
                  f"{'met' if met(value) else 'MISSED'}")
    print(f"  peak memory < 100 MiB: {kilobytes / 1024:.1f} MiB "
          f"{'met' if kilobytes < 100 * 1024 else 'MISSED'}")
    if options.markdown:
        print_markdown(rows)


def print_markdown(rows):
    """The table of docs/performance.md, one core against the floor."""
    print("\n| input | draws | program | floor | reference "
          "| program/floor | reference/program |")
    print("|---|---|---|---|---|---|---|")
    for row in rows:
        extrapolated = row["note"] != "measured"
        reference = (f"{row['reference']:.0f} (extrapolated)" if extrapolated
                     else f"{row['reference']:.2f}")
        speedup = (f"{row['reference'] / row['program']:.0f}"
                   + (" (extrapolated)" if extrapolated else ""))
        print(f"| {row['input']} | {row['draws']} | {row['program']:.3f} "
              f"| {row['floor']:.3f} | {reference} "
              f"| {row['program'] / row['floor']:.2f} | {speedup} |")


if __name__ == "__main__":
    main()
