#pragma once
// Qt's own texts in Russian (the buttons of every message box, the file dialog), whatever the system's
// language, since the window's own texts are Russian always.
class QCoreApplication;
class QTranslator;

namespace kestravon {

// Installs Qt's Russian translations into the application and makes Russian the default locale.
// Returns the translator, which the application owns, or null when the translations are missing (Qt's
// texts then stay English; nothing else changes).
QTranslator* installRussianQtTexts(QCoreApplication& application);

}  // namespace kestravon
