// The German texts of sammelbilder-verteilung, in one place. The prompts
// and the four report lines are the main program's own (simulator/).
#pragma once

#include <string_view>

namespace sammelbilder::texts {

// The same name is spelled out inside kHelp and kSeeHelp, so a change here has to be made there by
// hand.
inline constexpr std::u16string_view kProgramName = u"sammelbilder-verteilung";

// Each element is one line of the help, without a line end, and an empty element is a blank line.
// The commas matter: without one, two neighbouring literals join into a single line, as the entry
// for --svg does with "mit - " and "statt". The ranges are plain text and do not follow the rules
// that check the numbers.
inline constexpr std::u16string_view kHelp[] = {
    u"Aufruf: sammelbilder-verteilung [OPTIONEN] ALBUM PACKUNG LÄUFE",
    u"        sammelbilder-verteilung --help | --version",
    u"",
    u"Spielt LÄUFE Mal durch, wie ein Album mit ALBUM Bildern aus Packungen",
    u"zu je PACKUNG Bildern voll wird, genau wie sammelbilder ALBUM PACKUNG",
    u"LÄUFE, und zeigt die ganze Verteilung der nötigen Packungen: Mittelwert,",
    u"Streuung, Median, wie viele Packungen 75, 90, 95 und 99 % der Läufe",
    u"reichten, den Erwartungswert bei unabhängigen Ziehungen und ein",
    u"Histogramm. Ohne Zahlen fragt das Programm auf der Standardfehlerausgabe",
    u"nach ihnen. ALBUM von 1 bis 536870909, PACKUNG und LÄUFE von 1 bis",
    u"2147483647; Zahlen dezimal oder hexadezimal mit $.",
    u"",
    u"  --vorhanden K      K Bilder (die ersten K des Albums) sind schon da;",
    u"                     gezählt werden die Packungen für die übrigen.",
    u"  --klassen N        etwa N Klassen im Histogramm (1 bis 1000).",
    u"  --ohne-histogramm  kein Histogramm nach dem Bericht.",
    u"  --ohne-doppelte    keine Packung enthält ein Bild zweimal.",
    u"  --preis BETRAG     Preis einer Packung (z. B. 0,90): Kosten zu jeder",
    u"                     Zahl von Packungen und im Mittel.",
    u"  --nachkauf N       die letzten N fehlenden Bilder werden bestellt.",
    u"  --einzelpreis BETRAG  Preis eines bestellten Bildes (mit --nachkauf",
    u"                     und --preis).",
    u"  --sammler K        K Sammler teilen jede Packung und tauschen: jedes",
    u"                     Bild wird K-mal gebraucht (1 bis 1000).",
    u"  --packungen P      wie viele Läufe mit P Packungen voll wurden.",
    u"  --startwert S      Zustand des Zufallsgenerators vor dem ersten Zug",
    u"                     (0 bis 4294967295, 0 wie sammelbilder).",
    u"  --csv[=DATEI]      eine Tabelle Packungen;Läufe;Anteil;kumuliert für",
    u"                     Tabellenkalkulationen: in DATEI, ohne DATEI statt",
    u"                     des Berichts auf die Standardausgabe.",
    u"  --svg DATEI        ein Bild des Histogramms (SVG) in DATEI; mit - "
    u"statt",
    u"                     des Berichts auf die Standardausgabe.",
    u"  -h, --help         diese Hilfe.",
    u"  --version          Name und Version.",
    u"",
    u"Werte stehen nach der Option oder nach =, also --svg bild.svg oder",
    u"--svg=bild.svg. Rückgabewert: 0 bei Erfolg, 1 bei einem Fehler, 2 bei",
    u"falschem Aufruf.",
    u"",
    u"Beispiele:",
    u"  sammelbilder-verteilung 640 5 100000",
    u"  sammelbilder-verteilung --svg=album.svg --csv=album.csv 640 5 100000",
};

// Usage errors, each one line on standard error after the program's name.
inline constexpr std::u16string_view kUnknownOption = u"unbekannte Option ";
// The leading space joins this to an option's name put in front; kUnknownOption ends in a space
// because the name comes after it.
inline constexpr std::u16string_view kOptionNeedsValue = u" braucht einen Wert";
inline constexpr std::u16string_view kOptionTakesNoValue =
    u" nimmt keinen Wert";
// By the help, --csv without a file and --svg with - each take the place of the report on standard
// output, so together they would mix two documents in one stream.
inline constexpr std::u16string_view kBothOnStandardOutput =
    u"--csv und --svg - können nicht beide auf die Standardausgabe schreiben";
// The three names stand in the order of the call line in kHelp.
inline constexpr std::u16string_view kThreeNumbers =
    u"erwartet werden drei Zahlen: ALBUM, PACKUNG und LÄUFE";
// Starts with a space and sits in brackets, so that it can end another message on the same line.
inline constexpr std::u16string_view kSeeHelp =
    u" (Hilfe: sammelbilder-verteilung --help)";

// A number out of its range: "LÄUFE muss eine ganze Zahl von 1 bis
// 2147483647 sein, nicht „0“".
inline constexpr std::u16string_view kMustBeFrom =
    u" muss eine ganze Zahl von ";
// Spaces on both sides, because a number stands on each: kMustBeFrom, 1, kMustBeTo, 2147483647.
inline constexpr std::u16string_view kMustBeTo = u" bis ";
// Opens a German quotation mark that stays open until kQuoteEnd follows the refused text.
inline constexpr std::u16string_view kMustBeNot = u" sein, nicht „";
// Closes the quotation opened by kMustBeNot and also the one at the end of kMustBeAmount.
inline constexpr std::u16string_view kQuoteEnd = u"“";
// "--preis muss ein Betrag über 0 mit höchstens zwei Nachkommastellen
// sein, nicht „0“".
inline constexpr std::u16string_view kMustBeAmount =
    u" muss ein Betrag über 0 bis 21474836,47 mit höchstens zwei "
    u"Nachkommastellen sein, nicht „";
// Options that do not go together, or not with these numbers.
inline constexpr std::u16string_view kPackLargerThanAlbum =
    u"--ohne-doppelte: eine Packung ohne doppelte Bilder kann nicht mehr "
    u"Bilder haben als das Album (PACKUNG ";
// Closes the bracket that kPackLargerThanAlbum leaves open before the number, as in "(PACKUNG 7)".
inline constexpr std::u16string_view kPackLargerThanAlbumEnd = u")";
inline constexpr std::u16string_view kPicturePriceWithoutOrder =
    u"--einzelpreis gilt nur mit --nachkauf und --preis";
// A table or picture on standard output replaces the report, and with it the lines that would show
// costs and the share for a number of packs.
inline constexpr std::u16string_view kReportOptionsWithoutReport =
    u"--preis und --packungen zeigt nur der Bericht, nicht --csv oder --svg "
    u"auf der Standardausgabe";

// The prompts on standard error, and the end of input before a number.
inline constexpr std::u16string_view kPromptAlbum = u"Bilder pro Album: ";
inline constexpr std::u16string_view kPromptPack = u"Bilder pro Packung: ";
inline constexpr std::u16string_view kPromptRuns = u"Anzahl der Läufe: ";
// Ends in a space: the name of the number that was not read completes the sentence.
inline constexpr std::u16string_view kInputEnded =
    u"die Eingabe endete vor der Zahl ";

// A file that cannot be written: the file's name, then the reason.
inline constexpr std::u16string_view kFileNotWritten = u"Die Datei ";
// Needs a space at both ends, since the file's name stands before it and the reason after the
// colon.
inline constexpr std::u16string_view kFileNotWrittenReason =
    u" kann nicht geschrieben werden: ";

// The lines after the report.
inline constexpr std::u16string_view kMean = u"Mittelwert, ungerundet: ";
// The bracket stays open for the value, so the caller has to close it; kStandardErrorTooFew is the
// closed wording without a value.
inline constexpr std::u16string_view kStandardError = u" (Standardfehler ";
inline constexpr std::u16string_view kStandardDeviation =
    u"Standardabweichung: ";
inline constexpr std::u16string_view kMedian = u"Median: ";
// Stands between two numbers: "95", this text, "1200" and kPacks read "95 % der Läufe: höchstens
// 1200 Packungen".
inline constexpr std::u16string_view kShareOfRuns = u" % der Läufe: höchstens ";
inline constexpr std::u16string_view kPacks = u" Packungen";
// The singular, for a count of exactly 1; 0 takes the plural in German too.
inline constexpr std::u16string_view kOnePack = u" Packung";
inline constexpr std::u16string_view kTooFewRuns = u"(zu wenige Läufe)";
inline constexpr std::u16string_view kStandardErrorTooFew =
    u" (Standardfehler: zu wenige Läufe)";
// Takes the place of kShareOfRuns and of the count after it, so only the percentage goes in front.
inline constexpr std::u16string_view kShareTooFew =
    u" % der Läufe: (zu wenige Läufe)";
inline constexpr std::u16string_view kExpectation =
    u"Erwartungswert bei unabhängigen Ziehungen: ";
// Kept apart from kExpectation because the two models give different values. With an album of 2
// and packs of 2, one pack without doubles is enough, while independent draws need 5/3 packs on
// average.
inline constexpr std::u16string_view kExpectationWithoutDoubles =
    u"Erwartungswert bei Packungen ohne Doppelte: ";
// Another bracket left open for a value. It names the spread of single runs, not the error of
// their mean as kStandardError does.
inline constexpr std::u16string_view kExpectationSpread =
    u" (Standardabweichung ";
inline constexpr std::u16string_view kHistogramHeading =
    u"Verteilung der Packungen (Packungen, Läufe, Anteil der Läufe):";
inline constexpr std::u16string_view kUpTo = u"bis ";
inline constexpr std::u16string_view kFrom = u"ab ";
// A whole cell with its own percent sign, for a share that one decimal place could show as 0,0 %:
// 3 of 10000 runs are 0,03 %.
inline constexpr std::u16string_view kBelowOnePerMille = u"<0,1 %";

// The lines of the collection model.
inline constexpr std::u16string_view kStartSeed =
    u"Startwert des Zufallsgenerators: ";
// The space after the comma keeps it apart from a decimal comma, as in "1200 Packungen, 1080,00 €"
// for packs at 0,90 €.
inline constexpr std::u16string_view kCostSeparator = u", ";
inline constexpr std::u16string_view kEuro = u" €";
inline constexpr std::u16string_view kMeanCost = u"Kosten im Mittel: ";
inline constexpr std::u16string_view kMeanOrdered = u"Nachbestellt im Mittel: ";
inline constexpr std::u16string_view kPictures = u" Bilder";
// Collectors share the packs, so 1200 packs among 4 collectors are 300 for each.
inline constexpr std::u16string_view kPacksPerCollector =
    u"Packungen je Sammler im Mittel: ";
inline constexpr std::u16string_view kFullWith = u"Mit ";
// Follows the count and its noun: "Mit 1000 Packungen voll: ".
inline constexpr std::u16string_view kFullWithEnd = u" voll: ";
// Unlike kShareOfRuns it ends the phrase, with no colon and no count to follow.
inline constexpr std::u16string_view kShareOfAllRuns = u" % der Läufe";
inline constexpr std::u16string_view kTextbookShare =
    u" (bei unabhängigen Ziehungen ";
// The counterpart of kTextbookShare for packs without doubles; both leave the bracket open for the
// value.
inline constexpr std::u16string_view kTextbookShareWithoutDoubles =
    u" (bei Packungen ohne Doppelte ";
inline constexpr std::u16string_view kAbout = u"etwa ";

// Semicolons separate the columns, so a decimal comma within a share does not split it. kHelp
// quotes this header, so both change together, and the rows have to keep this order of columns.
inline constexpr std::u16string_view kCsvHeader =
    u"Packungen;Läufe;Anteil;kumuliert";

// The picture's title: "640 Bilder, 5 pro Packung, 100 Läufe".
inline constexpr std::u16string_view kTitlePictures = u" Bilder, ";
// The parts that carry their own comma chain directly: "640 Bilder, 100 davon vorhanden, 5 pro
// Packung, 100 Läufe".
inline constexpr std::u16string_view kTitlePresent = u" davon vorhanden, ";
inline constexpr std::u16string_view kTitlePack = u" pro Packung, ";
inline constexpr std::u16string_view kTitleRuns = u" Läufe";
// This and the next two texts bring no comma, so a separator has to come from elsewhere.
inline constexpr std::u16string_view kTitleWithoutDoubles = u" ohne Doppelte";
inline constexpr std::u16string_view kTitleCollectors = u" Sammler";
inline constexpr std::u16string_view kTitleOrdered = u" nachbestellt";
// The singular of kTitleRuns, for a single run.
inline constexpr std::u16string_view kTitleOneRun = u" Lauf";

}  // namespace sammelbilder::texts
