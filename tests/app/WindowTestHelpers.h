/*
 * Finds a window's controls by object name and drives them as a user would; the typing and
 * clicking helpers all get their control through one lookup.
 */
#pragma once
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace kestravon::test {

// Searches all descendants, so controls inside a frame are found too. A miss fails the test but
// still returns null.
template <typename Widget>
Widget* control(QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << "no control " << name;
    return widget;
}

inline void typePath(QWidget& window, const QString& path) {
    auto* box = control<QComboBox>(window, "cmbPath");
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), path);
}

inline void typeKey(QWidget& window, const QString& key) {
    auto* box = control<QPlainTextEdit>(window, "txtKeyHex");
    box->clear();
    box->insertPlainText(key);  // as a paste would
}

inline void click(QWidget& window, const char* button) {
    QTest::mouseClick(control<QPushButton>(window, button), Qt::LeftButton);
}

}  // namespace kestravon::test
