/*
 * Checks the error texts, the class names and the inheritance between the classes. The texts are
 * compared in full, so changing a message in errors.cc means changing it here too.
 */
#include "console/errors.h"

#include <gtest/gtest.h>

namespace sammelbilder {
namespace {

// Codes next to those with their own text, such as 3, 6 and 105, show that the general message
// takes over exactly there. The negative code checks that the sign is kept.
TEST(IOErrorForCodeTest, UsesOwnTextsOrTheGeneralOne) {
  struct Case {
    IOCode code;
    std::u16string message;
  } cases[] = {
      {2, u"Die angegebene Datei wurde nicht gefunden"},
      {3, u"E/A-Fehler 3"},
      {4, u"Zu viele geöffnete Dateien"},
      {5, u"Dateizugriff verweigert"},
      {6, u"E/A-Fehler 6"},
      {100, u"Versuch hinter dem Dateiende zu lesen"},
      {101, u"Zu wenig Speicherplatz"},
      {105, u"E/A-Fehler 105"},
      {106, u"Ungültige numerische Eingabe"},
      {232, u"E/A-Fehler 232"},
      {-7, u"E/A-Fehler -7"},
  };
  for (const Case& c : cases) {
    EInOutError error = IOErrorForCode(c.code);
    EXPECT_EQ(error.Message(), c.message) << c.code;
    EXPECT_EQ(error.ClassName(), u"EInOutError");
    EXPECT_EQ(error.code(), c.code);
  }
}

TEST(ErrorClassesTest, NamesAndTreeAsTheUserSeesThem) {
  // The auto parameter keeps the concrete type, so Raise throws that class and not a sliced
  // Exception. Catching by reference to the base then proves that the virtual ClassName and
  // Message still answer for the derived class.
  auto raised_as_exception = [](auto error) -> std::u16string {
    try {
      Raise(error);
    } catch (const Exception& caught) {
      EXPECT_NE(caught.raise_address(), nullptr);
      return std::u16string(caught.ClassName()) + u": " +
             std::u16string(caught.Message());
    }
  };
  EXPECT_EQ(raised_as_exception(RangeError()),
            u"ERangeError: Fehler bei Bereichsprüfung");
  EXPECT_EQ(raised_as_exception(InvalidOpError()),
            u"EInvalidOp: Ungültige Gleitkommaoperation");
  EXPECT_EQ(raised_as_exception(EOutOfMemory()),
            u"EOutOfMemory: Zu wenig Arbeitsspeicher");
  EXPECT_EQ(raised_as_exception(ConvertErrorFor(u"x")),
            u"EConvertError: ''x'' ist kein gültiger Integer-Wert");

  // Checked at compile time, so a broken class tree stops the build. Handlers that catch a base
  // class depend on these relations.
  static_assert(std::is_base_of_v<EIntError, ERangeError>);
  static_assert(std::is_base_of_v<EExternal, EIntError>);
  static_assert(std::is_base_of_v<EMathError, EInvalidOp>);
  static_assert(std::is_base_of_v<EExternal, EMathError>);
  static_assert(std::is_base_of_v<EHeapException, EOutOfMemory>);
  static_assert(std::is_base_of_v<Exception, EInOutError>);
  static_assert(std::is_base_of_v<Exception, EConvertError>);
  static_assert(std::is_base_of_v<Exception, EArgumentError>);
}

}  // namespace
}  // namespace sammelbilder
