// Keeping a window's placement in an INI file with cInifile, through a window that records its calls.
#include <gtest/gtest.h>

#include <map>

#include "FakePlaceableWindow.h"
#include "ProfileFileTesting.h"
#include "settings/cInifile.h"

namespace kestravon {
namespace {

using test::FakePlaceableWindow;
using test::MoveCall;
using Stored = std::map<std::u16string, std::u16string>;

// Gives each test a new temporary folder, a cInifile on form.ini in it and a fake window. Members
// are built in the order they are declared, so folder must stay above file, whose path is made
// from it.
class FormPositionTest : public test::EachProfileService {
protected:
    FormPositionTest() {
        ini.Path(file.u16string());
        ini.Section(u"Form");
        // Neither this key nor the default below belongs to a placement, so a load or save that
        // left its own texts behind in ini would show in expectCallersTextsKept.
        ini.Key(u"caller's key");
        ini.Default(u"caller's default");
    }

    // Starts from no file, so values of an earlier case cannot linger, and an empty map leaves the
    // file missing. A separate writer does the storing, so the texts and the register of ini stay
    // as the test set them.
    void given(const Stored& values) {
        std::filesystem::remove(file);
        cInifile writer(service());
        writer.Path(file.u16string());
        writer.Section(u"Form");
        for (const auto& [key, value] : values) {
            writer.Key(key);
            writer.Value(value);
        }
    }

    void expectCallersTextsKept() const {
        EXPECT_EQ(ini.Key(), u"caller's key");
        EXPECT_EQ(ini.Default(), u"caller's default");
    }

    test::TemporaryFolder folder;
    const std::filesystem::path file = folder / "form.ini";
    cInifile ini{service()};
    FakePlaceableWindow window;
};

// The expected moves fit a screen of 15360 by 11520 with 60 kept free at each edge. The width is
// capped at 15360 - 2 * 60 = 15240. A window past the bottom is shifted up, not shrunk: 11520 - 60
// - 4000 = 7460; past the right it is 15360 - 60 - 3000 = 12300. A width of 2000 is raised to the
// default minimum of 3000.
TEST_P(FormPositionTest, LoadingKeepsTheWindowOnTheScreenAndAboveTheMinimumSize) {
    const struct {
        const char* what;
        Stored stored;
        std::vector<MoveCall> moves;
    } cases[] = {
        {"nothing stored: the window's own placement, off the edges", {}, {{60, 60, 4800, 3600}}},
        {"too narrow", {{u"Width", u"2000"}}, {{60, 60, 3000, 3600}}},
        {"too wide",
         {{u"Left", u"0"}, {u"Top", u"600"}, {u"Width", u"20000"}, {u"Height", u"4000"}},
         {{60, 600, 15240, 4000}}},
        {"past the bottom", {{u"Left", u"1000"}, {u"Top", u"10000"}, {u"Height", u"4000"}}, {{1000, 7460, 4800, 4000}}},
        {"past the right", {{u"Left", u"14000"}, {u"Width", u"3000"}}, {{12300, 60, 3000, 3600}}},
        {"in place",
         {{u"Left", u"60"}, {u"Top", u"60"}, {u"Width", u"15240"}, {u"Height", u"11400"}},
         {{60, 60, 15240, 11400}}},
        {"text that is no number falls back to the window's own",
         {{u"Left", u"abc"}, {u"Top", u""}, {u"Width", u"FAIL"}, {u"Height", u"1e4"}},
         {{60, 60, 4800, 3600}}},
        {"fractions round to even",
         {{u"Left", u"100.5"}, {u"Top", u"101.5"}, {u"Width", u"3000.4"}},
         {{100, 102, 3000, 3600}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        given(c.stored);
        window.moves.clear();
        ini.LoadFormPosition(window);
        EXPECT_EQ(window.moves, c.moves);
        EXPECT_TRUE(window.statesSet.empty());
        expectCallersTextsKept();
    }
}

TEST_P(FormPositionTest, TheWindowsOwnFractionalPlacementRoundsToEven) {
    window.left = 100.5;
    window.top = 200.5;
    window.width = 5000.5;
    window.height = 4001.5;
    ini.LoadFormPosition(window);
    EXPECT_EQ(window.moves, (std::vector<MoveCall>{{100, 200, 5000, 4002}}));
}

TEST_P(FormPositionTest, TheMinimumsAreTheCallersChoice) {
    given({{u"Width", u"4000"}, {u"Height", u"1000"}});
    ini.LoadFormPosition(window, 5000, 999.5);
    EXPECT_EQ(window.moves, (std::vector<MoveCall>{{60, 60, 5000, 1000}}));
}

// Widely different values of Left give the same result, because it is the width that fails: 3000 -
// 2 * 60 leaves 2880. Leaving out the move must not leave out the state, so WindowState is still
// set to 2.
TEST_P(FormPositionTest, OnAScreenTooSmallTheWindowStaysButIsStillMaximised) {
    window.screen = {3000, 11520, 15, 15};  // 200 pixels wide
    for (const char16_t* left : {u"0", u"500", u"-100000", u"2940", u"60"}) {
        SCOPED_TRACE(test::ansi(left));
        given({{u"Left", left}, {u"Width", u"3000"}, {u"Maximised", u"1"}});
        window.statesSet.clear();
        ini.LoadFormPosition(window);
        EXPECT_TRUE(window.moves.empty());  // the width ends at 2,880, below the minimum
        EXPECT_EQ(window.statesSet, std::vector<int>{2});
        expectCallersTextsKept();
    }
}

// The number is rounded before it is compared with 0: 0.6 becomes 1 and maximises, 0.5 goes to the
// even 0 and does not. Text that is no number acts like 0, as does a missing key. The order of the
// changes is checked too.
TEST_P(FormPositionTest, AStoredNonZeroNumberMaximisesAfterTheMove) {
    const struct {
        Stored stored;
        bool maximised;
    } cases[] = {
        {{{u"Maximised", u"1"}}, true},    {{{u"Maximised", u"2"}}, true},
        {{{u"Maximised", u"-1"}}, true},   {{{u"Maximised", u"0.6"}}, true},
        {{{u"Maximised", u"0"}}, false},   {{{u"Maximised", u"0.5"}}, false},
        {{{u"Maximised", u"yes"}}, false}, {{}, false},
    };
    for (const auto& c : cases) {
        given(c.stored);
        window.statesSet.clear();
        window.changes.clear();
        ini.LoadFormPosition(window);
        using Changes = std::vector<std::string>;
        EXPECT_EQ(window.statesSet, c.maximised ? std::vector<int>{2} : std::vector<int>{});
        EXPECT_EQ(window.changes, c.maximised ? Changes({"Move", "WindowState"}) : Changes({"Move"}));
    }
}

TEST_P(FormPositionTest, LoadingOnlyReadsAndLeavesTheRegisterAlone) {
    given({{u"Left", u"100"}});
    const std::string before = test::textOf(file);
    ini.Key(u"x");
    ini.Value(u"1");  // a successful write: the register is not 0
    const std::string afterWrite = test::textOf(file);
    ini.Key(u"caller's key");
    ini.LoadFormPosition(window);
    EXPECT_TRUE(ini.Success());
    EXPECT_EQ(test::textOf(file), afterWrite);
    EXPECT_NE(before, afterWrite);
}

// The fraction of Top is stored as it is and rounded only on loading, so the file has 900.5 and
// the move has 900, the even neighbour.
TEST_P(FormPositionTest, SavingANormalWindowWritesAllFiveKeys) {
    window.left = 1200;
    window.top = 900.5;
    window.width = 6000;
    window.height = 4500;
    ini.SaveFormPosition(window);
    EXPECT_TRUE(ini.Success());
    EXPECT_EQ(test::textOf(file), "[Form]\r\nMaximised=0\r\nLeft=1200\r\nTop=900.5\r\nWidth=6000\r\nHeight=4500\r\n");
    expectCallersTextsKept();

    // What was saved loads back.
    FakePlaceableWindow other;
    ini.LoadFormPosition(other);
    EXPECT_EQ(other.moves, (std::vector<MoveCall>{{1200, 900, 6000, 4500}}));
}

TEST_P(FormPositionTest, SavingAMaximisedWindowWritesOnlyMaximised) {
    ini.SaveFormPosition(window);
    window.state = 2;
    window.left = 0;
    ini.SaveFormPosition(window);
    EXPECT_TRUE(ini.Success());
    EXPECT_EQ(test::textOf(file), "[Form]\r\nMaximised=1\r\nLeft=0\r\nTop=0\r\nWidth=4800\r\nHeight=3600\r\n");
    expectCallersTextsKept();
}

// Each round sets the register by a write whose result is known, then points ini at a folder that
// does not exist. If SaveFormPosition tried to write, it would fail and clear the register, which
// the first round would notice. The second round shows that a save that writes nothing does not
// turn an earlier failure into success.
TEST_P(FormPositionTest, SavingAMinimisedWindowWritesNothing) {
    window.state = 1;
    for (const bool earlierWriteSucceeded : {true, false}) {
        ini.Path(earlierWriteSucceeded ? file.u16string() : (folder / "missing" / "form.ini").u16string());
        ini.Value(u"earlier");
        ini.Path((folder / "missing" / "form.ini").u16string());  // a write now would fail
        ini.SaveFormPosition(window);
        EXPECT_EQ(ini.Success(), earlierWriteSucceeded);
        expectCallersTextsKept();
    }
    EXPECT_EQ(test::textOf(file), "[Form]\r\ncaller's key=earlier\r\n");
}

// A load does not ask for the state, and a save neither sets it, moves the window nor asks for the
// screen, so refusing those members must leave the register alone. The stored Maximised=1 makes
// the load reach SetState.
TEST_P(FormPositionTest, AnyFailurePutsTheTextsBackAndClearsTheRegister) {
    using Member = FakePlaceableWindow::Member;
    for (const Member refused : {Member::GetState, Member::SetState, Member::Left, Member::Top, Member::Width,
                                 Member::Height, Member::Move, Member::Screen}) {
        SCOPED_TRACE(static_cast<int>(refused));
        given({{u"Maximised", u"1"}});
        window.refused = refused;
        // A successful write comes first, so that a register cleared by the failure can be told
        // from one that was 0 already.
        ini.Key(u"x");
        ini.Value(u"1");
        ini.Key(u"caller's key");
        ini.LoadFormPosition(window);
        const bool loadUsesIt = refused != Member::GetState;
        EXPECT_EQ(ini.Success(), !loadUsesIt);
        expectCallersTextsKept();

        // Set back to normal because a save of a maximised window writes Maximised alone, and this
        // one has to use Left, Top, Width and Height.
        window.state = 0;
        ini.Key(u"x");
        ini.Value(u"1");
        ini.Key(u"caller's key");
        ini.SaveFormPosition(window);
        const bool saveUsesIt = refused != Member::SetState && refused != Member::Move && refused != Member::Screen;
        EXPECT_EQ(ini.Success(), !saveUsesIt);
        expectCallersTextsKept();
    }
}

// Left and Width each fit in 32 bits, but the right edge, 2147483000 + 3000 = 2147486000, is past
// 2147483647. The load fails as a whole: neither the move nor the stored Maximised takes effect.
TEST_P(FormPositionTest, AnEdgeBeyondThe32BitRangeIsAFailure) {
    given({{u"Left", u"2147483000"}, {u"Width", u"3000"}, {u"Maximised", u"1"}});
    ini.Key(u"x");
    ini.Value(u"1");
    ini.Key(u"caller's key");
    ini.LoadFormPosition(window);
    EXPECT_FALSE(ini.Success());
    EXPECT_TRUE(window.moves.empty());
    EXPECT_TRUE(window.statesSet.empty());
    expectCallersTextsKept();

    window.width = 1e12;  // the window's own size as fallback
    given({});
    ini.LoadFormPosition(window);
    EXPECT_FALSE(ini.Success());
    EXPECT_TRUE(window.moves.empty());
}

KESTRAVON_WITH_EACH_PROFILE_SERVICE(FormPositionTest);

}  // namespace
}  // namespace kestravon
