// The form's controls as both windows build them.
#include "FormLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kestravon {
namespace {

TEST(FormLayout, TabGoesFromTheKeyButtonThroughTheFrameToTheOpenButtonAndThePathBox) {
    EXPECT_EQ(focusOrder(), (std::vector<ControlId>{ControlId::CmdGenerate2, ControlId::txtKeyHex, ControlId::cmdEncode,
                                                    ControlId::CmdDecode, ControlId::cmdOpen, ControlId::cmbPath}));
    // Created in that order, a frame comes before what it holds.
    const std::vector<ControlLayout> created = controlsInTabOrder();
    ASSERT_EQ(created.size(), 16u);
    EXPECT_EQ(created[0].id, ControlId::Label1);
    EXPECT_EQ(created[1].id, ControlId::Frame4);
    for (std::size_t i = 0; i < created.size(); ++i) EXPECT_EQ(created[i].tabIndex, static_cast<int>(i));
}

TEST(FormLayout, EveryControlHasANameAndAnIdentifierOfItsOwnInsideTheClientArea) {
    std::set<std::string> names;
    std::set<int> identifiers;
    for (const ControlLayout& control : kFormControls) {
        SCOPED_TRACE(control.name);
        EXPECT_TRUE(names.insert(control.name).second);
        EXPECT_TRUE(identifiers.insert(static_cast<int>(control.id)).second);
        EXPECT_EQ(&layoutOf(control.id), &control);
        const TwipRect container =
            control.inFrame ? layoutOf(ControlId::Frame4).place : TwipRect{0, 0, kClientWidthTwips, kClientHeightTwips};
        EXPECT_LE(control.place.left + control.place.width, container.width);
        EXPECT_LE(control.place.top + control.place.height, container.height);
    }
    // Below the identifier of a combo box's own edit field, 1001, and above the system's buttons'.
    EXPECT_GT(*identifiers.begin(), 100);
    EXPECT_LT(*identifiers.rbegin(), 1001);
}

TEST(FormLayout, TwipsBecomeThePixelsOfTheResolution) {
    const struct {
        int twips, dpi, pixels;
    } cases[] = {{10050, 96, 670}, {5985, 96, 399}, {315, 96, 21}, {10050, 144, 1005}, {255, 120, 21}, {855, 192, 114}};
    for (const auto& c : cases) EXPECT_EQ(twipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
}

}  // namespace
}  // namespace kestravon
