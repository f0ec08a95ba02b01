#!/usr/bin/env python3
"""The example outputs of the documents, made by the programs themselves.

Every output that a document shows stands between two marker lines that
name the command; this script runs the built programs with that command and
either checks that the document shows exactly what they print (--check, the
CTest test `document_examples`) or writes it in (--write, which
scripts/update-examples.sh runs after a change of the programs).

    document_examples.py --check|--write --sammelbilder PATH
                         --verteilung PATH [FILE...]

Without FILE it goes through the documents of the project (DOCUMENTS).

Markers, in Markdown and in the guide (LIESMICH.txt.in, whose build strips
the marker lines):

    <!-- example: sammelbilder 640 5 100 -->
    (the command and its output, made by this script)
    <!-- /example -->

    <!-- file docs/verteilung-640-5-100000.svg: sammelbilder-verteilung --svg - 640 5 100000 -->

and in manual pages the same as comments (`.\\" example: ...`,
`.\\" /example`). The second form names a file of the tree that holds the
command's standard output byte for byte (a picture the README shows).

A command is split as a shell splits it and run without a shell, standard
output and standard error on one pipe, as a terminal shows them both (the
program sees no terminal, so the histogram is 60 columns wide and there is
no progress line). `echo | ` before it, or nothing, gives sammelbilder the
Enter its final wait reads; `example typed "10 5 10":` answers the prompts
instead, and the answers are shown after them as a terminal echoes them.
Lines end in LF in the documents, whatever the program ends them with.
"""
import argparse
import difflib
import pathlib
import re
import shlex
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DOCUMENTS = ["README.md", "docs/*.md", "packaging/LIESMICH.txt.in",
             "packaging/*.1.in", "packaging/de/*.1.in"]

# Markdown and the guide: HTML comments; manual pages: roff comments.
COMMENT = {"md": (r"<!-- ", r" -->"), "txt": (r"<!-- ", r" -->"),
           "roff": (r'.\" ', r"")}
EXAMPLE = re.compile(r'example(?: typed "([^"]*)")?: (.+)')
FILE = re.compile(r"file (\S+): (.+)")
END = "/example"
# A transcript's first line, which only an example may show.
TRANSCRIPT_START = {"md": "$ sammelbilder", "txt": "    > sammelbilder",
                    "roff": "$ sammelbilder"}

ROFF_LETTERS = {"ä": r"\(:a", "ö": r"\(:o", "ü": r"\(:u", "Ä": r"\(:A",
                "Ö": r"\(:O", "Ü": r"\(:U", "ß": r"\(ss", "„": r"\(Bq",
                "“": r"\(lq", "”": r"\(rq", "-": r"\-", "'": r"\(aq",
                "`": r"\(ga", "^": r"\(ha", "~": r"\(ti", "\\": r"\e"}


def kind_of(path):
    name = path.name
    if name.endswith(".md"):
        return "md"
    if name.endswith(".txt.in"):
        return "txt"
    if re.search(r"\.\d\.in$", name):
        return "roff"
    sys.exit(f"{path}: no example format for this kind of file")


def marker(kind, line):
    """The text of a marker line, or None."""
    start, end = COMMENT[kind]
    if line.startswith(start) and line.endswith(end):
        return line[len(start):len(line) - len(end)]
    return None


class Programs:
    def __init__(self, sammelbilder, verteilung):
        self.paths = {"sammelbilder": sammelbilder,
                      "sammelbilder-verteilung": verteilung}

    def run(self, command, typed=None, merged=True):
        words = shlex.split(command)
        fed = words[:2] == ["echo", "|"]
        if fed:
            words = words[2:]
        if not words or words[0] not in self.paths:
            sys.exit(f"example {command!r}: not a command of the project")
        main_program = words[0] == "sammelbilder"
        answers = typed.split() if typed is not None else []
        if typed is not None and fed:
            sys.exit(f"example {command!r}: typed answers and echo both")
        # sammelbilder waits for Enter at the end (its echo is not shown).
        stdin = "".join(a + "\n" for a in answers)
        if main_program:
            stdin += "\n"
        done = subprocess.run(
            [self.paths[words[0]]] + words[1:], input=stdin.encode(),
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT if merged else subprocess.PIPE,
            timeout=300, check=False)
        return done.stdout, answers


def transcript(output, answers):
    """The output as a terminal shows it, each answer after its prompt."""
    text = output.decode("utf-8").replace("\r\n", "\n")
    shown, at = [], 0
    for answer in answers:
        prompt_end = text.find(": ", at)
        if prompt_end < 0:
            sys.exit(f"no prompt left for the answer {answer!r}")
        shown.append(text[at:prompt_end + 2] + answer + "\n")
        at = prompt_end + 2
    shown.append(text[at:])
    lines = "".join(shown).split("\n")
    while lines and lines[-1] == "":
        lines.pop()
    return lines


def roff_escaped(line):
    text = "".join(ROFF_LETTERS.get(c, c) if c in ROFF_LETTERS or c.isascii()
                   else rf"\[u{ord(c):04X}]" for c in line)
    if text == "" or text[0] in ".'":
        text = r"\&" + text
    return text


def rendered(kind, command, lines):
    if kind == "md":
        return ["```text", "$ " + command] + lines + ["```"]
    if kind == "txt":
        return ["    > " + command] + [("    " + l) if l else "" for l in lines]
    return [roff_escaped(l) for l in ["$ " + command] + lines]


def examples_of(path, programs, write):
    """Checks (or rewrites) one document; returns its complaints."""
    kind = kind_of(path)
    original = path.read_text(encoding="utf-8")
    lines = original.split("\n")
    complaints, result, i = [], [], 0
    while i < len(lines):
        line = lines[i]
        result.append(line)
        i += 1
        text = marker(kind, line)
        file_marker = FILE.fullmatch(text) if text is not None else None
        if file_marker:
            target = ROOT / file_marker.group(1)
            output, _ = programs.run(file_marker.group(2), merged=False)
            if not target.exists() or target.read_bytes() != output:
                if write:
                    target.write_bytes(output)
                    print(f"updated {file_marker.group(1)}")
                else:
                    complaints.append(
                        f"{path}:{i}: {file_marker.group(1)} is not what "
                        f"`{file_marker.group(2)}` writes")
            continue
        example = EXAMPLE.fullmatch(text) if text is not None else None
        if not example:
            if line.startswith(TRANSCRIPT_START[kind]):
                complaints.append(f"{path}:{i}: an output shown without the "
                                  "markers that keep it checked")
            continue
        typed, command = example.groups()
        body_start = i
        while i < len(lines) and marker(kind, lines[i]) != END:
            i += 1
        if i == len(lines):
            sys.exit(f"{path}:{body_start}: example without its end marker")
        shown = lines[body_start:i]
        output, answers = programs.run(command, typed)
        wanted = rendered(kind, command, transcript(output, answers))
        if shown != wanted and not write:
            diff = "\n".join(difflib.unified_diff(
                shown, wanted, "document", "program", lineterm=""))
            complaints.append(f"{path}:{body_start}: `{command}` prints "
                              f"otherwise:\n{diff}")
        result.extend(wanted)
    updated = "\n".join(result)
    if write and updated != original:
        path.write_text(updated, encoding="utf-8")
        print(f"updated {path.relative_to(ROOT)}")
    return complaints


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--check", action="store_true")
    mode.add_argument("--write", action="store_true")
    parser.add_argument("--sammelbilder", required=True)
    parser.add_argument("--verteilung", required=True)
    parser.add_argument("files", nargs="*", type=pathlib.Path)
    options = parser.parse_args()
    files = options.files or sorted(
        {p for pattern in DOCUMENTS for p in ROOT.glob(pattern)})
    programs = Programs(options.sammelbilder, options.verteilung)
    complaints = []
    for path in files:
        complaints += examples_of(path.resolve(), programs, options.write)
    for complaint in complaints:
        print(complaint, file=sys.stderr)
    if complaints:
        print("document_examples: run scripts/update-examples.sh to write "
              "the programs' outputs into the documents", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
