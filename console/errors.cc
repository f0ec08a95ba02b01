/*
 * Builds the error objects with their German texts; the functions return the error, and throwing
 * it is left to the caller, usually through Raise. I/O codes are looked up in a table first, and a
 * code outside it gets a text made from its number.
 */
#include "console/errors.h"

#include <string>

#include "console/decimal_text.h"

namespace sammelbilder {
namespace {

std::u16string_view OwnIOMessage(IOCode code) {
  switch (code) {
    case 2:
      return u"Die angegebene Datei wurde nicht gefunden";
    case 4:
      return u"Zu viele geöffnete Dateien";
    case 5:
      return u"Dateizugriff verweigert";
    case 100:
      return u"Versuch hinter dem Dateiende zu lesen";
    case 101:
      return u"Zu wenig Speicherplatz";
    case 106:
      return u"Ungültige numerische Eingabe";
    default:
      // The empty view tells IOErrorForCode that the code has no text of its own.
      return {};
  }
}

}  // namespace

std::u16string_view EOutOfMemory::Message() const {
  return u"Zu wenig Arbeitsspeicher";
}

EInOutError IOErrorForCode(IOCode code) {
  std::u16string_view own = OwnIOMessage(code);
  if (!own.empty()) return EInOutError(code, std::u16string(own));
  // Code 112, for example, is not in the table and becomes "E/A-Fehler 112".
  return EInOutError(code, u"E/A-Fehler " + DecimalText(code));
}

EConvertError ConvertErrorFor(std::u16string_view text) {
  std::u16string message = u"''";
  message += text;
  message += u"'' ist kein gültiger Integer-Wert";
  return EConvertError(std::move(message));
}

ERangeError RangeError() { return ERangeError(u"Fehler bei Bereichsprüfung"); }

EInvalidOp InvalidOpError() {
  return EInvalidOp(u"Ungültige Gleitkommaoperation");
}

EArgumentError ArgumentCountError() {
  return EArgumentError(
      u"Erwartet werden drei Zahlen: Bilder pro Album, Bilder pro Packung und "
      u"Anzahl der Simulationen");
}

}  // namespace sammelbilder
