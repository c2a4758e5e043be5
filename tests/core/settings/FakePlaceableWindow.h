/*
 * Plays the window for code that places one: a test sets the public fields, runs that code and
 * then reads the lists of calls. Every member passes through check first, so the refused one
 * throws WindowPlacementError before it records or changes anything.
 */
#pragma once
// A window that records what is done to it, on a screen of any size, and can refuse any one member.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "settings/PlaceableWindow.h"

namespace kestravon::test {

struct MoveCall {
    std::int32_t left, top, width, height;
    bool operator==(const MoveCall&) const = default;
    // GoogleTest prints a MoveCall through this when a comparison fails.
    friend std::ostream& operator<<(std::ostream& out, const MoveCall& m) {
        return out << "Move(" << m.left << ", " << m.top << ", " << m.width << ", " << m.height << ")";
    }
};

class FakePlaceableWindow final : public PlaceableWindow {
public:
    enum class Member { GetState, SetState, Left, Top, Width, Height, Move, Screen };

    int state = 0;
    double left = 0, top = 0, width = 4800, height = 3600;
    ScreenTwips screen{15360, 11520, 15, 15};  // 1,024 × 768 pixels at 15 twips per pixel
    std::optional<Member> refused;

    std::vector<MoveCall> moves;
    std::vector<int> statesSet;
    std::vector<std::string> changes;  // "Move" and "WindowState" in the order they came

    int WindowState() const override { return checked(Member::GetState, state); }
    void WindowState(int newState) override {
        check(Member::SetState);
        statesSet.push_back(newState);
        changes.emplace_back("WindowState");
        state = newState;
    }
    double Left() const override { return checked(Member::Left, left); }
    double Top() const override { return checked(Member::Top, top); }
    double Width() const override { return checked(Member::Width, width); }
    double Height() const override { return checked(Member::Height, height); }
    // A move is only recorded: left, top, width and height keep the values the test gave them,
    // whereas setting WindowState also updates state.
    void Move(std::int32_t l, std::int32_t t, std::int32_t w, std::int32_t h) override {
        check(Member::Move);
        moves.push_back({l, t, w, h});
        changes.emplace_back("Move");
    }
    ScreenTwips Screen() const override { return checked(Member::Screen, screen); }

private:
    void check(Member member) const {
        // An empty optional equals no member, so by default nothing is refused.
        if (refused == member) throw WindowPlacementError("the window refuses this member");
    }
    template <typename Value>
    Value checked(Member member, Value value) const {
        // The check comes before the return, so a refused getter gives no value at all.
        check(member);
        return value;
    }
};

}  // namespace kestravon::test
