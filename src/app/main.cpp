#include <QApplication>

#include "frmMain.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestravon"));
    kestravon::frmMain window;
    window.show();
    return QApplication::exec();
}
