#!/usr/bin/env python3
"""The web page in headless Chromium against the native program, side by
side on this machine, runs interleaved, median of each:

  one worker (the page opened from its folder) on `640 5 1000000` against
  `taskset -c CORE sammelbilder 640 5 1000000` on its AVX2 path;
  with --all-cores, the page served isolated (threads on every processor
  the browser reports) on `640 5 2147483647` against the native program on
  all cores;
  and how long after opening the page it was ready to compute.

    web_speed.py [--runs N] [--core C] [--all-cores] SITE NATIVE_PROGRAM

The page's time is its own (from Berechnen to the result on screen, as the
page measures it); the native time is the whole process.
"""
import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "web"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "web" /
                       "tests"))
import serve_site  # noqa: E402
from page_test import start_browser  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402


def page_seconds(browser, address, timeout):
    browser.get(address)
    WebDriverWait(browser, timeout, poll_frequency=0.05).until(
        lambda b: b.execute_script("return document.body.dataset.status")
        in ("fertig", "fehler", "abgebrochen"))
    status, took, ready = browser.execute_script(
        "const d = document.body.dataset; return [d.status, d.dauer, "
        "d.bereitNach];")
    if status != "fertig":
        raise RuntimeError(f"the page ended with {status}")
    return int(took) / 1000, int(ready) / 1000


def native_seconds(command, environment):
    start = time.monotonic()
    subprocess.run(command, input=b"\n", stdout=subprocess.DEVNULL,
                   check=True, env=environment)
    return time.monotonic() - start


def compare(label, browser, address, command, environment, runs, timeout):
    page, native, ready = [], [], []
    for _ in range(runs):
        seconds, ready_after = page_seconds(browser, address, timeout)
        page.append(seconds)
        ready.append(ready_after)
        native.append(native_seconds(command, environment))
    p, n = statistics.median(page), statistics.median(native)
    print(f"{label}: page {p:.2f} s, native {n:.2f} s, page/native "
          f"{p / n:.2f} (medians of {runs}; page ready after "
          f"{statistics.median(ready):.2f} s)")
    print(f"  page   {' '.join(f'{s:.2f}' for s in page)}")
    print(f"  native {' '.join(f'{s:.2f}' for s in native)}   "
          f"({' '.join(command)})")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--core", default="2")
    parser.add_argument("--all-cores", action="store_true")
    parser.add_argument("site", type=pathlib.Path)
    parser.add_argument("native", type=pathlib.Path)
    arguments = parser.parse_args()
    site, native = arguments.site.resolve(), str(arguments.native.resolve())

    browser = start_browser()
    try:
        avx2 = dict(os.environ, SAMMELBILDER_ENGINE="avx2")
        compare("one worker, 640 5 1000000", browser,
                (site / "index.html").as_uri() +
                "?album=640&packung=5&laeufe=1000000",
                ["taskset", "-c", arguments.core, native, "640", "5",
                 "1000000"], avx2, arguments.runs, 600)
        if arguments.all_cores:
            server = serve_site.make_server(site)
            threading.Thread(target=server.serve_forever, daemon=True).start()
            address = ("http://127.0.0.1:%d/index.html?album=640&packung=5"
                       "&laeufe=2147483647" % server.server_port)
            compare(f"all cores ({os.cpu_count()}), 640 5 2147483647",
                    browser, address, [native, "640", "5", "2147483647"],
                    dict(os.environ), arguments.runs, 3600)
            server.shutdown()
    finally:
        browser.quit()


if __name__ == "__main__":
    main()
