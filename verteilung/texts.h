// The German texts of sammelbilder-verteilung, in one place. The prompts,
// the four report lines and the error messages are the main program's own
// (simulator/, console/errors.cc).
#pragma once

#include <string_view>

namespace sammelbilder::texts {

// The help lines and kSeeHelp spell this name out themselves, so renaming the program means
// changing them too.
inline constexpr std::u16string_view kProgramName = u"sammelbilder-verteilung";

// One element per line, without line ends; an empty element is a blank line. The first two
// literals have no comma between them and form a single line. The options listed must match those
// that ParseProgramOptions accepts.
inline constexpr std::u16string_view kHelp[] = {
    u"Aufruf: sammelbilder-verteilung [--vorhanden K] [--csv | --svg DATEI] "
    u"ALBUM PACKUNG LÄUFE",
    u"        sammelbilder-verteilung --help | --version",
    u"",
    u"Spielt LÄUFE Mal durch, wie ein Album mit ALBUM Bildern aus Packungen",
    u"zu je PACKUNG Bildern voll wird, genau wie sammelbilder ALBUM PACKUNG",
    u"LÄUFE, und zeigt die ganze Verteilung der nötigen Packungen: Mittelwert,",
    u"Streuung, Median, wie viele Packungen 75, 90, 95 und 99 % der Läufe",
    u"reichten, den Erwartungswert bei unabhängigen Ziehungen und ein",
    u"Histogramm. Ohne Zahlen fragt das Programm nach ihnen.",
    u"",
    u"  --vorhanden K  K Bilder (die ersten K des Albums) sind schon da;",
    u"                 gezählt werden die Packungen für die übrigen.",
    u"  --csv          statt des Berichts eine Tabelle Packungen;Läufe für",
    u"                 Tabellenkalkulationen.",
    u"  --svg DATEI    zusätzlich ein Bild des Histogramms in DATEI (SVG).",
    u"  --help         diese Hilfe.",
    u"  --version      Name und Version.",
    u"",
    u"Rückgabewert: 0 bei Erfolg, 1 bei einem Fehler, 2 bei falschem Aufruf.",
};

// Usage errors, each one line on standard error after the program's name.
inline constexpr std::u16string_view kUnknownOption = u"unbekannte Option ";
// The leading space separates it from the option put in front: "--svg braucht einen Wert".
inline constexpr std::u16string_view kOptionNeedsValue = u" braucht einen Wert";
inline constexpr std::u16string_view kCsvOrSvg =
    u"--csv und --svg schließen einander aus";
// Used for any count but none or three, so it names all three numbers in the order in which they
// are expected.
inline constexpr std::u16string_view kThreeNumbers =
    u"erwartet werden drei Zahlen: Bilder pro Album, Bilder pro Packung und "
    u"Anzahl der Simulationen";
// Ends before the upper limit, which the caller appends; the parser, not knowing the album size,
// appends the word ALBUM.
inline constexpr std::u16string_view kPresentRange =
    u"--vorhanden erwartet eine Zahl von 0 bis ";
inline constexpr std::u16string_view kPresentRangeEnd = u" (Bilder im Album)";
// Begins with a space so that it can follow a message on the same line.
inline constexpr std::u16string_view kSeeHelp =
    u" (Hilfe: sammelbilder-verteilung --help)";

// A picture file that cannot be written: the file's name, then the reason.
inline constexpr std::u16string_view kFileNotWritten = u"Die Datei ";
// The spaces and the colon leave room for the file name before it and the reason after it.
inline constexpr std::u16string_view kFileNotWrittenReason =
    u" kann nicht geschrieben werden: ";

// The lines after the report.
inline constexpr std::u16string_view kMean = u"Mittelwert: ";
// Opens a parenthesis that is not closed here; the code that appends the number must add the
// closing one.
inline constexpr std::u16string_view kStandardError = u" (Standardfehler ";
inline constexpr std::u16string_view kStandardDeviation =
    u"Standardabweichung: ";
inline constexpr std::u16string_view kMedian = u"Median: ";
// Begins with the percent sign, so the number goes in front: "90 % der Läufe: höchstens ".
inline constexpr std::u16string_view kShareOfRuns = u" % der Läufe: höchstens ";
inline constexpr std::u16string_view kPacks = u" Packungen";
// The singular, for a count of exactly 1.
inline constexpr std::u16string_view kOnePack = u" Packung";
inline constexpr std::u16string_view kExpectation =
    u"Erwartungswert bei unabhängigen Ziehungen: ";
// Leaves its parenthesis open as well, to be closed after the number.
inline constexpr std::u16string_view kExpectationSpread =
    u" (Standardabweichung ";
inline constexpr std::u16string_view kHistogramHeading =
    u"Verteilung der Packungen (Packungen, Anteil der Läufe):";

// The semicolon separates the columns, which leaves the comma free as the German decimal sign; the
// rows must keep this order, packs before runs.
inline constexpr std::u16string_view kCsvHeader = u"Packungen;Läufe";

// The picture's title: "640 Bilder, 5 pro Packung, 100 Läufe".
inline constexpr std::u16string_view kTitlePictures = u" Bilder, ";
// Fits between the pictures and the pack size, as in "640 Bilder, 16 davon vorhanden, 5 pro
// Packung, 100 Läufe".
inline constexpr std::u16string_view kTitlePresent = u" davon vorhanden, ";
inline constexpr std::u16string_view kTitlePack = u" pro Packung, ";
// Ends the title, so unlike the pieces before it this one has no comma or space at its end.
inline constexpr std::u16string_view kTitleRuns = u" Läufe";

}  // namespace sammelbilder::texts
