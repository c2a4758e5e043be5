#include <QApplication>

#include "QtTranslations.h"
#include "frmMain.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestravon"));
    kestravon::installRussianQtTexts(application);
    // Lets the desktop match the window to its menu entry kestravon.desktop and show the entry's icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("kestravon"));
    kestravon::frmMain window;
    window.show();
    return QApplication::exec();
}
