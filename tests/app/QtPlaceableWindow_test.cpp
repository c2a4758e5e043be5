// Saving and restoring a real Qt window's placement with cInifile.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <memory>

#include "QtPlaceableWindow.h"
#include "TestFiles.h"
#include "settings/cInifile.h"

namespace kestravon {
namespace {

// Each test gets a fresh folder and an ini object already set to the section frmMain, so a test
// only has to choose a key.
class QtPlaceableWindowTest : public ::testing::Test {
protected:
    QtPlaceableWindowTest() {
        ini.Path(file.u16string());
        ini.Section(u"frmMain");
    }

    // Leaves the shared ini object on the key it read. The fallback of -1 equals none of the
    // values the first test expects of "Maximised", 0 and 1.
    std::int32_t stored(const char16_t* key) {
        ini.Key(key);
        return cInifile::CLngDefault(ini.Value(), -1);
    }

    test::TemporaryFolder folder;
    // Must stay below folder: members are initialised in order of declaration, and this path is
    // built from it.
    const std::filesystem::path file = folder / "placement.ini";
    cInifile ini;
};

TEST_F(QtPlaceableWindowTest, ThePlacementSavedRestoresTheWindow) {
    QWidget widget;
    QtPlaceableWindow placeable(&widget);
    widget.setGeometry(120, 90, 400, 300);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    const QRect saved = widget.frameGeometry();
    ini.SaveFormPosition(placeable);
    ASSERT_TRUE(ini.Success());

    const QScreen* screen = QGuiApplication::primaryScreen();
    // A twip is 1/1440 inch, so at 96 dots per inch a pixel is 15 twips and a frame at x = 120 is
    // stored as 1800.
    const double twipsPerPixelX = 1440.0 / screen->logicalDotsPerInchX();
    const double twipsPerPixelY = 1440.0 / screen->logicalDotsPerInchY();
    EXPECT_EQ(stored(u"Maximised"), 0);
    EXPECT_EQ(stored(u"Left"), std::lround(saved.x() * twipsPerPixelX));
    EXPECT_EQ(stored(u"Top"), std::lround(saved.y() * twipsPerPixelY));
    EXPECT_EQ(stored(u"Width"), std::lround(saved.width() * twipsPerPixelX));
    EXPECT_EQ(stored(u"Height"), std::lround(saved.height() * twipsPerPixelY));

    // Moves and resizes the window, so that only a working load can bring the saved frame back.
    widget.setGeometry(30, 40, 250, 220);
    ini.LoadFormPosition(placeable);
    EXPECT_EQ(widget.frameGeometry(), saved);
    EXPECT_FALSE(widget.windowState().testFlag(Qt::WindowMaximized));

    widget.showMaximized();
    ini.SaveFormPosition(placeable);
    EXPECT_EQ(stored(u"Maximised"), 1);
    // Clears the maximised state first; otherwise the check below would pass without the load
    // doing anything.
    widget.showNormal();
    ini.LoadFormPosition(placeable);
    EXPECT_TRUE(widget.windowState().testFlag(Qt::WindowMaximized));
}

TEST_F(QtPlaceableWindowTest, AWindowThatIsGoneOrNoWindowIsAFailure) {
    auto gone = std::make_unique<QWidget>();
    QtPlaceableWindow placeableGone(gone.get());
    gone.reset();
    QWidget parent;
    auto* child = new QWidget(&parent);
    QtPlaceableWindow placeableChild(child);

    for (QtPlaceableWindow* placeable : {&placeableGone, &placeableChild}) {
        for (const bool saving : {true, false}) {
            ini.Key(u"x");
            ini.Value(u"1");
            ASSERT_TRUE(ini.Success());
            if (saving) {
                ini.SaveFormPosition(*placeable);
            } else {
                ini.LoadFormPosition(*placeable);
            }
            EXPECT_FALSE(ini.Success());
            EXPECT_EQ(ini.Key(), u"x");
        }
    }
    EXPECT_EQ(test::readBytes(file),
              test::Bytes({'[', 'f', 'r', 'm', 'M', 'a', 'i', 'n', ']', '\r', '\n', 'x', '=', '1', '\r', '\n'}));
}

}  // namespace
}  // namespace kestravon
