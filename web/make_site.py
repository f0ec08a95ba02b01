#!/usr/bin/env python3
"""Assembles the web page's folder from the page's files and the two builds.

The one-worker build is a single script with its WebAssembly inside. The
page starts it from the text of rechner.js (a Blob), as a page opened from a
folder may start no worker from a file. The threaded build stays in its
files beside the page; only a page served over HTTP can use it.
"""
import argparse
import json
import pathlib
import shutil

parser = argparse.ArgumentParser()
parser.add_argument("--page", required=True, type=pathlib.Path)
parser.add_argument("--single", required=True, type=pathlib.Path)
parser.add_argument("--threads", required=True, type=pathlib.Path)
parser.add_argument("--version", required=True)
parser.add_argument("--out", required=True, type=pathlib.Path)
arguments = parser.parse_args()

out = arguments.out
shutil.rmtree(out, ignore_errors=True)
out.mkdir(parents=True)

handler = (arguments.page / "rechner-worker.js").read_text(encoding="utf-8")
for name in ("seite.css", "seite.js"):
    shutil.copyfile(arguments.page / name, out / name)
page = (arguments.page / "index.html").read_text(encoding="utf-8")
(out / "index.html").write_text(page.replace("@VERSION@", arguments.version),
                                encoding="utf-8")

worker = arguments.single.read_text(encoding="utf-8") + "\n" + handler
(out / "rechner.js").write_text(
    "// The worker that computes, with its WebAssembly (sammelbilder "
    + arguments.version + ").\nvar RECHNER_QUELLE = "
    + json.dumps(worker, ensure_ascii=True) + ";\n",
    encoding="utf-8")

threads = arguments.threads
stem = threads.name[: -len(".js")]
for suffix in (".js", ".wasm", ".worker.js"):
    shutil.copyfile(threads.with_name(stem + suffix), out / (stem + suffix))
(out / "rechner-threads.js").write_text(
    "importScripts('" + stem + ".js');\n"
    "var HAUPTSKRIPT = new URL('" + stem + ".js', self.location.href).href;\n"
    + handler,
    encoding="utf-8")
