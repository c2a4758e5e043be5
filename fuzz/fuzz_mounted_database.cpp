// The mounted database's reckoning of reads, writes and truncations on any sequence of them, against a
// plain model: a byte vector that simply takes every write and truncation (zero bytes where it grows).
// The real file lies in memory; after each call (where the call may have changed it, and at the end
// everywhere) it must hold exactly the plain model protected: each of the first 65,536 bytes combined
// with standard RC4's keystream of the key from its first byte, worked out here on its own. Every read
// must give exactly the model's bytes.
//
// The input: three bytes of the plain file's first length, then calls of six bytes each: what (write,
// truncate, read or flush), a 24-bit offset and a 16-bit length, the offset bounded to two heads and a
// bit, the length to 1,024 bytes. Written bytes come from a fixed pattern, from a place that follows
// from the call's place in the input.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "FuzzCheck.h"
#include "mount/HeadKeystream.h"
#include "mount/MountedDatabase.h"
#include "mount/StoredFile.h"
#include "protect/ProtectedHead.h"
#include "protect/key/DerivedKey.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using kestravon::kProtectedHeadSize;

constexpr std::size_t kLargestOffset = 2 * kProtectedHeadSize + 4096;
constexpr std::size_t kLongestCall = 1024;
constexpr char16_t kKeyText[] = u"C0FFEE00112233445566778899AABBCCDDEEFF0123456789ABCDEF0011223344";

class MemoryFile final : public kestravon::StoredFile {
public:
    explicit MemoryFile(Bytes& bytes) : bytes_(bytes) {}

    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
        if (offset >= bytes_.size()) return 0;
        const std::size_t count = std::min<std::size_t>(bytes.size(), bytes_.size() - offset);
        if (count > 0) std::memcpy(bytes.data(), bytes_.data() + offset, count);
        return count;
    }
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        if (bytes.empty()) return;
        if (bytes_.size() < offset + bytes.size()) bytes_.resize(offset + bytes.size());
        std::memcpy(bytes_.data() + offset, bytes.data(), bytes.size());
    }
    std::uint64_t size() override { return bytes_.size(); }
    void truncate(std::uint64_t length) override { bytes_.resize(length); }
    void flush() override {}

private:
    Bytes& bytes_;
};

// Standard RC4 from its first byte under the key's bytes, the key being as long as its key string.
Bytes referenceKeystream(const std::string& key) {
    std::array<std::uint8_t, 256> s{};
    for (std::size_t i = 0; i < 256; ++i) s[i] = static_cast<std::uint8_t>(i);
    for (std::size_t i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<std::uint8_t>(key[i % key.size()])) % 256;
        std::swap(s[i], s[j]);
    }
    Bytes stream(kProtectedHeadSize);
    for (std::size_t n = 0, i = 0, j = 0; n < stream.size(); ++n) {
        i = (i + 1) % 256;
        j = (j + s[i]) % 256;
        std::swap(s[i], s[j]);
        stream[n] = s[(s[i] + s[j]) % 256];
    }
    return stream;
}

// What every input starts from and writes, made once: a plain pattern long enough for every call and
// its protected form.
struct Fixtures {
    Fixtures() : derived(kKeyText), keystream(std::make_shared<const kestravon::HeadKeystream>(derived)) {
        const Bytes reference = referenceKeystream(derived.keyBytes());
        pattern.resize(kLargestOffset + kLongestCall);
        for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i * 11 + i / 251 + 1);
        protectedPattern = pattern;
        protectedZeros = reference;
        for (std::size_t i = 0; i < kProtectedHeadSize; ++i) protectedPattern[i] ^= reference[i];
    }
    kestravon::DerivedKey derived;
    std::shared_ptr<const kestravon::HeadKeystream> keystream;
    Bytes pattern;
    Bytes protectedPattern;  // the pattern protected from its start
    Bytes protectedZeros;    // zero bytes protected: the keystream itself
};

const Fixtures& fixtures() {
    static const Fixtures made;
    return made;
}

// The plain file and, kept beside it, the protected form that the real file must hold.
struct Model {
    Bytes plain;
    Bytes stored;

    void resize(std::size_t length) {
        const std::size_t before = plain.size();
        plain.resize(length);
        stored.resize(length);
        if (length > before && before < kProtectedHeadSize) {
            const auto& zeros = fixtures().protectedZeros;
            std::memcpy(stored.data() + before, zeros.data() + before, std::min(length, kProtectedHeadSize) - before);
        }
    }
    // Writes the pattern's bytes from `from` at the offset.
    void write(std::size_t offset, std::size_t length, std::size_t from) {
        if (length == 0) return;  // writing nothing changes nothing, even beyond the end
        if (plain.size() < offset + length) resize(offset + length);
        const Fixtures& f = fixtures();
        std::memcpy(plain.data() + offset, f.pattern.data() + from, length);
        std::memcpy(stored.data() + offset, f.pattern.data() + from, length);
        for (std::size_t at = offset; at < std::min(offset + length, kProtectedHeadSize); ++at) {
            stored[at] ^= f.protectedZeros[at];
        }
    }
};

struct Call {
    enum Kind { Write, Truncate, Read, Flush } kind;
    std::size_t offset;
    std::size_t length;
};

Call callAt(const std::uint8_t* bytes) {
    const std::size_t offset = (bytes[1] | bytes[2] << 8 | bytes[3] << 16) % (kLargestOffset + 1);
    const std::size_t length = (bytes[4] | bytes[5] << 8) % (kLongestCall + 1);
    return {static_cast<Call::Kind>(bytes[0] % 4), offset, length};
}

// Where in the pattern the bytes of a call come from: another place for each call.
std::size_t patternStart(std::size_t callNumber) { return callNumber * 4099 % kLargestOffset; }

void apply(kestravon::MountedDatabase& mounted, const Call& call, std::size_t callNumber, Model& model) {
    switch (call.kind) {
        case Call::Write: {
            const std::size_t from = patternStart(callNumber);
            mounted.write(call.offset, std::span(fixtures().pattern).subspan(from, call.length));
            model.write(call.offset, call.length, from);
            return;
        }
        case Call::Truncate:
            mounted.truncate(call.offset);
            model.resize(call.offset);
            return;
        case Call::Read: {
            static Bytes read(kLongestCall + 1);
            std::fill_n(read.begin(), call.length + 1, 0xEE);
            const std::size_t count = mounted.read(call.offset, std::span(read).first(call.length));
            const std::size_t size = model.plain.size();
            KESTRAVON_FUZZ_CHECK(count == (call.offset >= size ? 0 : std::min(call.length, size - call.offset)));
            KESTRAVON_FUZZ_CHECK(count == 0 || std::memcmp(read.data(), model.plain.data() + call.offset, count) == 0);
            KESTRAVON_FUZZ_CHECK(read[count] == 0xEE);
            return;
        }
        case Call::Flush: mounted.flush(); return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t firstLength = (data[0] | data[1] << 8 | data[2] << 16) % (kLargestOffset + 1);
    const Fixtures& f = fixtures();
    // The same vectors for every input, with room for the longest file made once, and copies by
    // memcpy: making them anew, and growing and copying them byte by byte, took most of each run's time.
    static Model model;
    static Bytes stored;
    for (Bytes* bytes : {&model.plain, &model.stored, &stored}) bytes->reserve(kLargestOffset + kLongestCall);
    const auto copyStart = [&](Bytes& to, const Bytes& from) {
        to.resize(firstLength);
        if (firstLength > 0) std::memcpy(to.data(), from.data(), firstLength);
    };
    copyStart(model.plain, f.pattern);
    copyStart(model.stored, f.protectedPattern);
    copyStart(stored, f.protectedPattern);
    kestravon::MountedDatabase mounted(std::make_unique<MemoryFile>(stored), f.keystream);

    std::size_t callNumber = 1;
    for (std::size_t at = 3; at + 6 <= size; at += 6, ++callNumber) {
        const Call call = callAt(data + at);
        const std::size_t before = stored.size();
        apply(mounted, call, callNumber, model);
        KESTRAVON_FUZZ_CHECK(stored.size() == model.stored.size());
        // What the call may have changed: from the old end or its offset, whichever comes first, to the
        // end of what it wrote or of the file.
        const std::size_t from = std::min({before, call.offset, stored.size()});
        const std::size_t to = std::min(stored.size(), std::max(before, call.offset + call.length));
        KESTRAVON_FUZZ_CHECK(from == to ||
                             std::memcmp(stored.data() + from, model.stored.data() + from, to - from) == 0);
    }
    KESTRAVON_FUZZ_CHECK(stored.empty() || std::memcmp(stored.data(), model.stored.data(), stored.size()) == 0);
    return 0;
}
