#!/usr/bin/env python3
"""The files of sammelbilder-verteilung as their readers see them.

The CSV table is read back by Python's csv module and must hold every run;
the SVG picture is drawn by a real renderer (rsvg-convert) and looked at as
pixels: its size, and bar pixels where the largest class should stand.

    verteilung_files_test.py [--launcher WINE] [--windows] --rsvg-convert PATH PROGRAM
"""
import argparse
import csv
import io
import os
import subprocess
import sys
import tempfile

import png_pixels

# The picture's layout (verteilung/svg_picture.h).
WIDTH, HEIGHT = 800, 500
PLOT_LEFT, PLOT_RIGHT, PLOT_TOP, PLOT_BOTTOM = 80, 560, 50, 420
LEGEND_LEFT = 575
BAR = (0x3B, 0x6E, 0xA5)
ALBUM, PACK, RUNS = "640", "5", "2000"


def run(command, args):
    done = subprocess.run(command + args, stdin=subprocess.DEVNULL,
                          capture_output=True, check=False)
    if done.returncode != 0:
        sys.exit(f"{args}: exit code {done.returncode}: {done.stderr!r}")
    return done.stdout


def check_csv(command, windows):
    raw = run(command, ["--csv", ALBUM, PACK, RUNS])
    line_end = b"\r\n" if windows else b"\n"
    if not raw.endswith(line_end) or (not windows and b"\r" in raw):
        sys.exit(f"CSV lines do not end in {line_end!r}")
    text = raw.decode("cp1252" if windows else "utf-8")
    rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=";"))
    if rows[0] != ["Packungen", "Läufe", "Anteil", "kumuliert"]:
        sys.exit(f"CSV header {rows[0]}")
    table = [(int(packs), int(count)) for packs, count, _, _ in rows[1:]]
    packs = [p for p, _ in table]
    if packs != list(range(packs[0], packs[-1] + 1)):
        sys.exit("CSV pack counts are not every count from the least to the most")
    if sum(c for _, c in table) != int(RUNS):
        sys.exit(f"CSV holds {sum(c for _, c in table)} runs, not {RUNS}")
    covered = 0
    for (packs_here, count), row in zip(table, rows[1:]):
        covered += count
        share = float(row[2].replace(",", "."))
        total = float(row[3].replace(",", "."))
        if abs(share - count / int(RUNS)) > 5e-7 or \
           abs(total - covered / int(RUNS)) > 5e-7:
            sys.exit(f"CSV shares of {packs_here}: {row}")
    if rows[-1][3] != "1,000000":
        sys.exit(f"CSV ends at {rows[-1][3]}")
    report = run(command, [ALBUM, PACK, RUNS]).decode("cp1252" if windows else "utf-8")
    lines = report.split("\r\n")
    if lines[1] != f"Minimale Anzahl an Packungen: {packs[0]}" or \
       lines[2] != f"Maximale Anzahl an Packungen: {packs[-1]}":
        sys.exit(f"CSV range {packs[0]}..{packs[-1]} is not the report's: {lines[1:3]}")
    return table


def is_bar(pixel):
    return all(abs(a - b) <= 12 for a, b in zip(pixel, BAR))


def check_svg(command, rsvg, table, directory):
    picture = os.path.join(directory, "bild.svg")
    text = run(command, ["--svg", picture, ALBUM, PACK, RUNS])
    if not text.startswith(b"Ergebnis:\r\n"):
        sys.exit("no report beside the picture")
    png = os.path.join(directory, "bild.png")
    subprocess.run([rsvg, picture, "-o", png], check=True)
    with open(png, "rb") as file:
        width, height, step, lines = png_pixels.pixels(file.read())
    rows = [[tuple(line[x:x + 3]) for x in range(0, len(line), step)]
            for line in lines]
    if (width, height) != (WIDTH, HEIGHT):
        sys.exit(f"picture of {width}x{height}")
    # Bars stand in the plot and nowhere else but the legend's sample.
    in_plot = sum(is_bar(rows[y][x]) for y in range(PLOT_TOP, PLOT_BOTTOM)
                  for x in range(PLOT_LEFT, PLOT_RIGHT))
    if in_plot < 2000:
        sys.exit(f"only {in_plot} bar pixels in the plot")
    outside = [(x, y) for y in range(HEIGHT) for x in range(WIDTH)
               if is_bar(rows[y][x]) and not (
                   PLOT_LEFT <= x <= PLOT_RIGHT and PLOT_TOP <= y <= PLOT_BOTTOM)
               and not (LEGEND_LEFT <= x <= LEGEND_LEFT + 21 and y < PLOT_TOP + 20)]
    if outside:
        sys.exit(f"bar pixels outside the plot, at {outside[:3]}")
    # The tallest bar reaches at least half the plot's height: the y axis
    # ends at the first tick above it.
    tallest = min(y for y in range(PLOT_TOP, PLOT_BOTTOM)
                  for x in range(PLOT_LEFT, PLOT_RIGHT, 2) if is_bar(rows[y][x]))
    if tallest > (PLOT_TOP + PLOT_BOTTOM) / 2:
        sys.exit(f"the tallest bar reaches only y = {tallest}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--launcher")
    parser.add_argument("--windows", action="store_true")
    parser.add_argument("--rsvg-convert", required=True)
    parser.add_argument("program")
    options = parser.parse_args()
    command = ([options.launcher] if options.launcher else []) + [options.program]
    table = check_csv(command, options.windows)
    with tempfile.TemporaryDirectory() as directory:
        check_svg(command, options.rsvg_convert, table, directory)
    print("verteilung_files: CSV and picture checked")


if __name__ == "__main__":
    main()
