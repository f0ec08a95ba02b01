#!/usr/bin/env python3
"""Times the program on all usable cores against the issue's scale targets.

For every input: the wall time on all cores (hyperfine, median), the peak
memory (/usr/bin/time -v), and the same for the program limited to one core
(taskset -c 2), whose output must match the all-cores output byte for byte.
Where one core would take longer than --single-core-limit seconds, the
check is made against the known result if there is one, and marked so.

  bench/scale_benchmark.py [--runs N] [--skip-build] [--single-core-limit S]
                           [--only INPUT ...] [--markdown]
"""

import argparse
import json
import os
import re
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = os.path.join(ROOT, "build", "default", "sammelbilder")
SINGLE_CORE = ["taskset", "-c", "2"]


def report(minimum, maximum, average):
    return (f"Ergebnis:\r\nMinimale Anzahl an Packungen: {minimum}\r\n"
            f"Maximale Anzahl an Packungen: {maximum}\r\n"
            f"Durchschnitt: {average}\r\n")


# (arguments, cores (taskset list or None for all), target in seconds or a
# speed-up factor per core, known output or None)
TARGETS = [
    ("640 5 900000", None, ("speedup per core", 0.6), None),
    ("640 5 2147483647", None, ("seconds", 3), None),
    ("2 1 2147483647", None, ("seconds", 5), None),
    ("10 5 2147483647", None, ("seconds", 5), None),
    ("1 5 2147483647", None, ("seconds", 3), None),
    ("536870909 1 1", None, ("seconds", 3),
     report(3946758126, 3946758126, 3946758126)),
    ("536870909 1 1", "0,1", ("seconds", 30),
     report(3946758126, 3946758126, 3946758126)),
    ("100000000 1 2", None, ("seconds", 3), None),
    ("1000 1000000 1000000", None, ("seconds", 1), None),
    ("150000000 1 1", None, None, report(2201940361, 2201940361, 2201940361)),
]


def build():
    subprocess.run(["cmake", "--preset", "default"], cwd=ROOT, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "default", "--target",
                    "sammelbilder"], cwd=ROOT, check=True,
                   stdout=subprocess.DEVNULL)


def command(arguments, cores):
    prefix = ["taskset", "-c", cores] if cores else []
    return prefix + [PROGRAM, *arguments.split()]


def run(words, timeout=None):
    """Output, peak memory (KiB) and wall seconds of one run; None for
    each after `timeout`."""
    try:
        result = subprocess.run(["/usr/bin/time", "-v", *words],
                                capture_output=True, stdin=subprocess.DEVNULL,
                                timeout=timeout, check=True)
    except subprocess.TimeoutExpired:
        return None, None, None
    peak = re.search(rb"Maximum resident set size \(kbytes\): (\d+)",
                     result.stderr)
    wall = re.search(rb"Elapsed \(wall clock\) time.*: (?:(\d+):)?(\d+):([\d.]+)",
                     result.stderr)
    hours, minutes, secs = (float(g or 0) for g in wall.groups())
    return result.stdout, int(peak.group(1)), hours * 3600 + minutes * 60 + secs


def median_seconds(words, runs):
    with tempfile.NamedTemporaryFile(suffix=".json") as exported:
        subprocess.run(["hyperfine", "-N", "--runs", str(runs),
                        "--export-json", exported.name, "--",
                        " ".join(words)],
                       check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        return json.load(open(exported.name))["results"][0]["median"]


def usable_cores(cores):
    """How many cores a taskset list such as "0,1" or "0-3,8" names."""
    if not cores:
        return len(os.sched_getaffinity(0))
    count = 0
    for part in cores.split(","):
        first, _, last = part.partition("-")
        count += int(last or first) - int(first) + 1
    return count


SINGLE_CORE_RESULTS = {}


def single_core(arguments, options):
    """Output, peak KiB and seconds on one core, each input measured once."""
    if arguments not in SINGLE_CORE_RESULTS:
        single = SINGLE_CORE + [PROGRAM, *arguments.split()]
        output, peak, once = run(single, timeout=options.single_core_limit)
        if output is not None and once <= 10:
            once = median_seconds(single, options.runs)
        SINGLE_CORE_RESULTS[arguments] = (output, peak, once)
    return SINGLE_CORE_RESULTS[arguments]


def measure(arguments, cores, target, known, options):
    row = {"input": arguments, "cores": cores or "all",
           "core_count": usable_cores(cores)}
    output, row["peak_kib"], once = run(command(arguments, cores))
    row["seconds"] = (once if once > 10 else
                      median_seconds(command(arguments, cores), options.runs))
    single_output, row["single_peak_kib"], row["single_seconds"] = \
        single_core(arguments, options)
    if single_output is not None:
        row["check"] = ("same as one core" if single_output == output
                        else "DIFFERS from one core")
    elif known is not None:
        row["check"] = ("known result" if output == known.encode()
                        else "DIFFERS from the known result")
    else:
        row["check"] = (f"one core not run (over "
                        f"{options.single_core_limit:.0f} s)")
    if known is not None and output != known.encode():
        row["check"] += ", DIFFERS from the known result"
    row["target"], row["met"] = judge(row, target)
    return row


def judge(row, target):
    if target is None:
        return "", ""
    kind, value = target
    if kind == "seconds":
        return f"<= {value} s", "yes" if row["seconds"] <= value else "NO"
    if row["single_seconds"] is None:
        return f">= {value} x cores", "?"
    wanted = value * row["core_count"]
    speedup = row["single_seconds"] / row["seconds"]
    return (f">= {wanted:.1f} x (got {speedup:.1f} x)",
            "yes" if speedup >= wanted else "NO")


def machine():
    model = re.search(r"Model name:\s*(.*)",
                      subprocess.run(["lscpu"], capture_output=True,
                                     text=True).stdout)
    return (f"{model.group(1) if model else 'unknown'}, "
            f"{len(os.sched_getaffinity(0))} usable cores")


def seconds(value):
    return "-" if value is None else f"{value:.3f}"


def mib(kib):
    return "-" if kib is None else f"{kib / 1024:.1f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=3,
                        help="hyperfine runs per short timing (default 3)")
    parser.add_argument("--skip-build", action="store_true")
    parser.add_argument("--single-core-limit", type=float, default=300,
                        help="seconds one core may take (default 300)")
    parser.add_argument("--only", nargs="*", help="inputs to measure")
    options = parser.parse_args()
    if not options.skip_build:
        build()
    print(f"machine: {machine()}; seconds are hyperfine medians\n")
    print("| input | cores | seconds | target | met | one core, seconds "
          "| peak MiB | one core, peak MiB | output |")
    print("|---|---|---|---|---|---|---|---|---|")
    for arguments, cores, target, known in TARGETS:
        if options.only and arguments not in options.only:
            continue
        row = measure(arguments, cores, target, known, options)
        print(f"| {row['input']} | {row['cores']} | {seconds(row['seconds'])}"
              f" | {row['target']} | {row['met']} "
              f"| {seconds(row['single_seconds'])} | {mib(row['peak_kib'])} "
              f"| {mib(row['single_peak_kib'])} | {row['check']} |",
              flush=True)


if __name__ == "__main__":
    main()
