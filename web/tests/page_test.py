#!/usr/bin/env python3
"""The web page in headless Chromium, held to the Linux programs.

    page_test.py SITE_FOLDER NATIVE_BUILD_FOLDER SCREENSHOT_FOLDER

Every row of the table is computed by the page, once opened from the folder
(one worker) and once served isolated (WebAssembly threads), and its report,
distribution lines, CSV and SVG compared byte for byte with what
`sammelbilder` and `sammelbilder-verteilung` print for the same arguments.
Chromium and its WebDriver are found on PATH (CHROMIUM and CHROMEDRIVER name
others).
"""
import itertools
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests"))
import png_pixels  # noqa: E402
import serve_site  # noqa: E402

SITE = pathlib.Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else None
NATIVE = pathlib.Path(sys.argv[2]).resolve() if len(sys.argv) > 2 else None
SHOTS = pathlib.Path(sys.argv[3]).resolve() if len(sys.argv) > 3 else None
DONE = ("fertig", "fehler", "abgebrochen")

# Album, pack, runs as typed (the console program gets the same texts as
# arguments), and the pictures already there ("" for none).
TABLE = [
    ("640", "5", "1000", ""),
    ("640", "5", "100000", ""),
    (" 10", "$5", "0x2710", ""),
    ("+2", "1", "100000", ""),
    ("00064", "64", "20000", ""),
    ("1", "5", "1000", ""),
    ("0", "0", "7", ""),
    ("0", "-3", "7", ""),
    ("100000", "5", "12", ""),
    ("1000", "15001", "2000", ""),
    ("640", "5", "0", ""),
    ("640", "5", "-4", ""),
    ("50", "0", "0", ""),
    ("640", "5", "3000", "600"),
    ("640", "5", "100", "640"),
]

# Rows with further questions: the options of sammelbilder-verteilung as its
# command line takes them, which the page gets in its fields.
OPTION_TABLE = [
    # The collector's example.
    ("670", "5", "100000", "", ("--ohne-doppelte", "--preis", "0,90",
                                "--nachkauf", "50", "--einzelpreis", "0,15")),
    ("640", "5", "1000", "", ("--sammler", "4", "--packungen", "1000",
                              "--startwert", "7")),
    ("200", "5", "3000", "100", ("--preis", "1.5", "--packungen", "300")),
    # Another stream, cut into pieces on one worker.
    ("50", "3", "2000", "", ("--startwert", "$10")),
    ("20", "4", "500", "", ("--startwert", "0", "--packungen", "50")),
    ("30", "30", "300", "", ("--ohne-doppelte", "--nachkauf", "0",
                             "--sammler", "2")),
    # No textbook line; costs grouped by thousands.
    ("20000", "5", "20", "", ("--nachkauf", "10", "--preis", "12345,67")),
]

# The page's field of each option, and the options that change the runs
# (then the report is sammelbilder-verteilung's, not sammelbilder's).
OPTION_FIELDS = {
    "--ohne-doppelte": "ohnedoppelte", "--preis": "preis",
    "--nachkauf": "nachkauf", "--einzelpreis": "einzelpreis",
    "--sammler": "sammler", "--packungen": "packungen",
    "--startwert": "startwert",
}
FLAGS = ("--ohne-doppelte",)


def option_values(options):
    """The page's field values of an option list: {field: value}."""
    values, rest = {}, list(options)
    while rest:
        option = rest.pop(0)
        values[OPTION_FIELDS[option]] = "1" if option in FLAGS else rest.pop(0)
    return values


def changes_runs(options):
    values = option_values(options)
    return any(field in values for field in
               ("ohnedoppelte", "nachkauf", "sammler")) or \
        values.get("startwert", "0") != "0"


# Further questions the program refuses: the field the page names and the
# arguments whose line on standard error the page shows.
REFUSED_OPTIONS = [
    ("640", "5", "10", ("--preis", "0"), "preis"),
    ("640", "5", "10", ("--preis", "1,234"), "preis"),
    ("640", "5", "10", ("--einzelpreis", "0,15", "--nachkauf", "5"),
     "einzelpreis"),
    ("640", "5", "10", ("--nachkauf", "-1"), "nachkauf"),
    ("640", "5", "10", ("--sammler", "1001"), "sammler"),
    ("640", "5", "10", ("--packungen", "x"), "packungen"),
    ("640", "5", "10", ("--startwert", "4294967296"), "startwert"),
    ("5", "10", "10", ("--ohne-doppelte",), "ohnedoppelte"),
    # Numbers the main program takes but not sammelbilder-verteilung.
    ("640", "5", "0", ("--preis", "0,90"), "laeufe"),
    ("0", "0", "7", ("--packungen", "3"), "album"),
]

# Input both the page and the console program refuse: the field the page
# names, and what the console program's error line begins with.
REFUSED = [
    ("abc", "5", "10", "", "album", "EConvertError"),
    ("640", "5 ", "10", "", "packung", "EConvertError"),
    ("640", "5", "1,5", "", "laeufe", "EConvertError"),
    ("640", "5", "99999999999", "", "laeufe", "EConvertError"),
    ("-1", "5", "10", "", "album", "ERangeError"),
    ("536870910", "5", "0", "", "album", "ERangeError"),
    ("0", "5", "10", "", "album", "ERangeError"),
    ("640", "0", "10", "", "packung", "ERangeError"),
    ("640", "-2", "1", "", "packung", "ERangeError"),
    ("640", "5", "10", "641", "vorhanden", None),
    ("640", "5", "10", "x", "vorhanden", None),
    ("640", "5", "", "", "laeufe", None),
]


def native(program, *arguments):
    path = NATIVE / program
    if not path.exists():
        path = NATIVE / "verteilung" / program  # where the build puts it
    return subprocess.run([str(path), *arguments],
                          input=b"\n", capture_output=True, timeout=300)


def text_lines(data):
    return data.decode("utf-8").replace("\r\n", "\n").rstrip("\n")


def expected_outputs(album, pack, runs, present, further=()):
    """What the programs print: the report, and the distribution lines, CSV
    and SVG (None where sammelbilder-verteilung refuses the numbers)."""
    options = (["--vorhanden", present] if present else []) + list(further)
    numbers = ["--", album, pack, runs]
    with tempfile.TemporaryDirectory() as folder:
        table = pathlib.Path(folder) / "tabelle.csv"
        picture = pathlib.Path(folder) / "bild.svg"
        text = native("sammelbilder-verteilung", *options, "--csv=%s" % table,
                      "--svg", str(picture), *numbers)
        csv = table.read_bytes() if text.returncode == 0 else None
        svg = picture.read_bytes() if text.returncode == 0 else None
    lines = text_lines(text.stdout).split("\n")
    # The lines before the distribution lines: the report, after the line
    # that names another stream.
    first = next((at for at, line in enumerate(lines)
                  if line.startswith("Mittelwert")), len(lines))
    if present or changes_runs(further):
        # Runs the console program does not make: the report is the
        # distribution program's.
        report = "\n".join(lines[:first])
    else:
        report = text_lines(native("sammelbilder", album, pack, runs).stdout)
    if text.returncode != 0:
        return report, "", None, None
    distribution = "\n".join(lines[first:lines.index("")] if "" in lines
                              else lines[first:])
    return report, distribution, csv, svg


def start_browser(width=1280, height=1000):
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get("CHROMIUM") or shutil.which(
        "chromium") or shutil.which("chromium-browser")
    for argument in ("--headless=new", "--disable-gpu", "--disable-quic",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync",
                     "--hide-scrollbars", f"--window-size={width},{height}"):
        options.add_argument(argument)
    # Chromium refuses to start as root inside its sandbox.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = os.environ.get("CHROMEDRIVER") or shutil.which("chromedriver")
    browser = webdriver.Chrome(service=Service(driver), options=options)
    browser.set_script_timeout(60)
    return browser


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = serve_site.make_server(SITE)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.served = "http://127.0.0.1:%d/index.html" % cls.server.server_port
        cls.folder = (SITE / "index.html").as_uri()
        cls.browser = start_browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.shutdown()

    def script(self, code, *arguments):
        return self.browser.execute_script(code, *arguments)

    def status(self):
        return self.script("return document.body.dataset.status")

    def wait_done(self, timeout=120):
        WebDriverWait(self.browser, timeout, poll_frequency=0.05).until(
            lambda _: self.status() in DONE)
        return self.status()

    def open(self, address, query=""):
        self.browser.get(address + query)
        WebDriverWait(self.browser, 10).until(
            lambda _: self.script("return !!document.getElementById('eingabe')"))

    def type_and_enter(self, album, pack, runs, present, further=()):
        for name, value in (("album", album), ("packung", pack),
                            ("laeufe", runs), ("vorhanden", present)):
            field = self.browser.find_element(By.ID, name)
            field.clear()
            field.send_keys(value)
        # The further questions emptied, then asked as a user would: opened,
        # typed, ticked.
        self.script(
            """for (const field of document.querySelectorAll(
                        '#weitere input')) {
                 field.value = ''; field.checked = false;
               }""")
        values = option_values(further)
        if values and not self.script(
                "return document.getElementById('weitere').open"):
            self.browser.find_element(By.ID, "weitere-titel").click()
        for name, value in values.items():
            field = self.browser.find_element(By.ID, name)
            if field.get_attribute("type") == "checkbox":
                field.click()
            else:
                field.send_keys(value)
        self.browser.find_element(By.ID, "laeufe").send_keys(Keys.ENTER)

    def download(self, link_id):
        """The bytes a download link gives, as UTF-8 text; None when hidden."""
        return self.browser.execute_async_script(
            """const link = document.getElementById(arguments[0]);
               const done = arguments[1];
               if (link.hidden) { done(null); return; }
               fetch(link.href).then((r) => r.text()).then(done);""",
            link_id)

    def page_texts(self):
        return self.script(
            """return ['bericht', 'verteilung'].map(
                   (id) => document.getElementById(id).textContent);""")

    def check_table(self, address, threaded):
        self.open(address)
        WebDriverWait(self.browser, 10).until(
            lambda _: self.script(
                "return document.getElementById('rechenweise').textContent"))
        self.assertEqual(
            "Threads" in self.script(
                "return document.getElementById('rechenweise').textContent"),
            threaded)
        for row in TABLE + OPTION_TABLE:
            with self.subTest(row=row, threaded=threaded):
                report, distribution, csv, svg = expected_outputs(*row)
                self.type_and_enter(*row)
                self.assertEqual(self.wait_done(), "fertig")
                page_report, page_distribution = self.page_texts()
                self.assertEqual(page_report, report)
                self.assertEqual(page_distribution, distribution)
                for link, expected in (("csv", csv), ("svg", svg)):
                    page_bytes = self.download(link)
                    self.assertEqual(
                        None if page_bytes is None else
                        page_bytes.encode("utf-8"), expected, link)

    def test_table_one_worker_from_folder(self):
        self.check_table(self.folder, threaded=False)

    def test_table_threads_when_isolated(self):
        self.check_table(self.served, threaded=True)

    def test_refused_input_names_its_field_and_computes_nothing(self):
        self.open(self.folder)
        for album, pack, runs, present, field, console_error in REFUSED:
            with self.subTest(row=(album, pack, runs, present)):
                if console_error:
                    line = text_lines(native("sammelbilder", album, pack,
                                             runs).stdout)
                    self.assertTrue(line.startswith(console_error), line)
                self.type_and_enter(album, pack, runs, present)
                self.assertEqual(self.wait_done(), "fehler")
                sentence, where, invalid, shown = self.script(
                    """const error = document.getElementById('fehler');
                       const field = error.closest('.feld');
                       return [error.textContent,
                               field && field.querySelector('input').id,
                               document.querySelector('[aria-invalid=true]').id,
                               !document.getElementById('ergebnis').hidden];""")
                self.assertTrue(sentence.endswith("."), sentence)
                self.assertEqual((where, invalid), (field, field))
                self.assertFalse(shown)
                # The fields are kept as typed.
                self.assertEqual(
                    self.browser.find_element(By.ID, "laeufe")
                        .get_attribute("value"), runs)

    def test_refused_option_shows_the_programs_line_under_its_field(self):
        self.open(self.folder)
        for album, pack, runs, further, field in REFUSED_OPTIONS:
            with self.subTest(row=(album, pack, runs, further)):
                refused = native("sammelbilder-verteilung", *further, "--",
                                 album, pack, runs)
                self.assertEqual(refused.returncode, 2)
                line = text_lines(refused.stderr)
                prefix = "sammelbilder-verteilung: "
                self.assertTrue(line.startswith(prefix), line)
                line = line[len(prefix):].replace(
                    " (Hilfe: sammelbilder-verteilung --help)", "")
                self.type_and_enter(album, pack, runs, "", further)
                self.assertEqual(self.wait_done(), "fehler")
                sentence, where, invalid, shown, opened = self.script(
                    """const error = document.getElementById('fehler');
                       const field = error.closest('.feld');
                       return [error.textContent,
                               field && field.querySelector('input').id,
                               document.querySelector('[aria-invalid=true]').id,
                               !document.getElementById('ergebnis').hidden,
                               document.getElementById('weitere').open];""")
                self.assertEqual(sentence, line)
                self.assertEqual((where, invalid), (field, field))
                self.assertFalse(shown)
                self.assertTrue(opened)

    def test_progress_and_cancel(self):
        self.open(self.folder)
        self.type_and_enter("640", "5", "3000000", "")
        WebDriverWait(self.browser, 30, poll_frequency=0.05).until(
            lambda _: self.script(
                "return document.getElementById('fortschritt').value > 0"))
        shown = self.script(
            "return document.getElementById('stand').textContent")
        self.assertRegex(shown, r"^\d+ % \([\d.]+ von 3\.000\.000 Läufen\)$")
        self.assertEqual(self.status(), "rechnet")
        start = time.monotonic()
        self.browser.find_element(By.ID, "abbrechen").click()
        WebDriverWait(self.browser, 1, poll_frequency=0.02).until(
            lambda _: self.status() == "abgebrochen")
        self.assertLess(time.monotonic() - start, 1.0)
        # The form works again, with a fresh worker.
        self.assertTrue(self.browser.find_element(By.ID, "berechnen")
                        .is_enabled())
        self.type_and_enter("10", "2", "50", "")
        self.assertEqual(self.wait_done(), "fertig")
        self.assertEqual(
            self.page_texts()[0],
            text_lines(native("sammelbilder", "10", "2", "50").stdout))

    def test_linked_query_computes_at_once_and_the_address_follows(self):
        for address in (self.folder, self.served):
            with self.subTest(address=address):
                self.open(address, "?album=64&packung=4&laeufe=%2432")
                self.assertEqual(self.wait_done(), "fertig")
                self.assertEqual(
                    self.page_texts()[0],
                    text_lines(native("sammelbilder", "64", "4", "$32").stdout))
                self.assertEqual(
                    self.browser.find_element(By.ID, "laeufe")
                        .get_attribute("value"), "$32")
                self.type_and_enter("30", "3", "77", "5")
                self.assertEqual(self.wait_done(), "fertig")
                self.assertEqual(
                    self.script("return location.search"),
                    "?album=30&packung=3&laeufe=77&vorhanden=5")

    def test_linked_query_with_further_questions(self):
        further = ("--ohne-doppelte", "--preis", "0,90", "--nachkauf", "50",
                   "--einzelpreis", "0,15", "--startwert", "9")
        query = ("?album=670&packung=5&laeufe=3000&ohnedoppelte=1&preis=0%2C90"
                 "&nachkauf=50&einzelpreis=0%2C15&startwert=9")
        self.open(self.folder, query)
        self.assertEqual(self.wait_done(), "fertig")
        self.assertTrue(self.script(
            "return document.getElementById('weitere').open"))
        self.assertTrue(self.browser.find_element(By.ID, "ohnedoppelte")
                        .is_selected())
        report, distribution, _, _ = expected_outputs("670", "5", "3000", "",
                                                      further)
        self.assertEqual(self.page_texts(), [report, distribution])
        # Written back as read, each further question once it is asked.
        self.assertEqual(self.script("return location.search"), query)
        self.type_and_enter("64", "5", "100", "", ("--sammler", "3"))
        self.assertEqual(self.wait_done(), "fertig")
        self.assertEqual(self.script("return location.search"),
                         "?album=64&packung=5&laeufe=100&sammler=3")

    def test_screenshots_show_the_bars(self):
        shots = (("seite", "?album=640&packung=5&laeufe=100000"),
                 # The further questions open, as a link with them shows them.
                 ("seite-fragen", "?album=670&packung=5&laeufe=20000"
                  "&ohnedoppelte=1&preis=0%2C90&nachkauf=50"
                  "&einzelpreis=0%2C15"))
        for (name, query), width in itertools.product(shots, (360, 1280)):
            with self.subTest(name=name, width=width):
                # Tall enough to hold the picture below the open questions.
                height = 1800 if name == "seite" else 3000
                browser = start_browser(max(width, 800), height + 400)
                try:
                    # A window may not be narrower than the browser's own
                    # minimum; a phone's width is emulated.
                    browser.execute_cdp_cmd(
                        "Emulation.setDeviceMetricsOverride",
                        {"width": width, "height": height,
                         "deviceScaleFactor": 1, "mobile": width < 800})
                    browser.get(self.folder + query)
                    WebDriverWait(browser, 60).until(
                        lambda b: b.execute_script(
                            "return document.body.dataset.status") == "fertig")
                    colour = browser.execute_script(
                        """let best = null;
                           for (const bar of document.querySelectorAll(
                                    '#histogramm rect')) {
                             const h = bar.getBBox().height;
                             if (bar.getBBox().width < 600 &&
                                 (!best || h > best.h)) best = {bar, h};
                           }
                           return getComputedStyle(best.bar).fill;""")
                    rgb = tuple(int(v) for v in
                                colour[colour.index("(") + 1:-1].split(","))
                    overflow = browser.execute_script(
                        "return document.documentElement.scrollWidth > "
                        "document.documentElement.clientWidth")
                    self.assertFalse(overflow, "the page is wider than %d" %
                                     width)
                    shot = browser.get_screenshot_as_png()
                finally:
                    browser.quit()
                if SHOTS:
                    SHOTS.mkdir(parents=True, exist_ok=True)
                    (SHOTS / f"{name}-{width}.png").write_bytes(shot)
                pixels, columns = png_pixels.count_colour(shot, rgb)
                # The bars of the histogram: many columns of the bar colour.
                self.assertGreater(columns, width // 4)
                self.assertGreater(pixels, width * 10)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
