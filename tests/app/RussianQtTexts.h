#pragma once
// Qt's own texts in Russian as the program installs them, for one test, under an English locale so that
// nothing else can make them Russian.
#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include "QtTranslations.h"

namespace kestravon::test {

class RussianQtTexts {
public:
    RussianQtTexts() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        translator_ = installRussianQtTexts(*QCoreApplication::instance());
    }
    ~RussianQtTexts() {
        QCoreApplication::removeTranslator(translator_);
        delete translator_;
        QLocale::setDefault(previous_);
    }
    RussianQtTexts(const RussianQtTexts&) = delete;
    RussianQtTexts& operator=(const RussianQtTexts&) = delete;

    bool installed() const { return translator_ != nullptr; }

private:
    QLocale previous_;
    QTranslator* translator_ = nullptr;
};

}  // namespace kestravon::test
