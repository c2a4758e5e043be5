#include <QApplication>
#include <cstdio>

#include "DisplayCheck.h"
#include "QtTranslations.h"
#include "frmMain.h"
#include "platform/CoreDumps.h"

int main(int argc, char* argv[]) {
    // The key box may receive a key at any moment (typed, pasted, generated), and freed memory may still
    // hold it after the box is cleared.
    kestravon::keepCrashDumpsFree();
    if (const auto message = kestravon::missingDisplay(argc, argv)) {
        std::fprintf(stderr, "%s\n", message->c_str());
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestravon"));
    kestravon::installRussianQtTexts(application);
    // Lets the desktop match the window to its menu entry kestravon.desktop and show the entry's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("kestravon"));
    kestravon::frmMain window;
    window.show();
    return QApplication::exec();
}
