#include "platform/InterruptionCleanup.h"

#include <array>
#include <atomic>
#include <cstring>

namespace kestravon {
namespace {

// A signal handler may read a slot at any moment, so a slot holds its path in place (no allocation) and
// shows it only once the path is complete.
struct Slot {
    enum State { Free, Filling, Ready };
    std::atomic<int> state{Free};
    char path[4096];
};

std::array<Slot, kTemporaryFileSlots> slots;

}  // namespace

void TemporaryFileRegistration::begin(const std::string& path) noexcept {
    end();
    if (path.size() >= sizeof(Slot::path)) return;
    for (int i = 0; i < kTemporaryFileSlots; ++i) {
        int expected = Slot::Free;
        if (!slots[i].state.compare_exchange_strong(expected, Slot::Filling)) continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].state.store(Slot::Ready, std::memory_order_release);
        slot_ = i;
        return;
    }
}

TemporaryFileRegistration::~TemporaryFileRegistration() { end(); }

void TemporaryFileRegistration::end() noexcept {
    if (slot_ < 0) return;
    slots[slot_].state.store(Slot::Free, std::memory_order_release);
    slot_ = -1;
}

const char* registeredTemporaryFile(int slot) noexcept {
    if (slot < 0 || slot >= kTemporaryFileSlots) return nullptr;
    return slots[slot].state.load(std::memory_order_acquire) == Slot::Ready ? slots[slot].path : nullptr;
}

}  // namespace kestravon
