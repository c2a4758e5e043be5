#pragma once
// The refusals that belong to changing a database's key, beside those that every head command shares
// (HeadCommandError.h, which gives each its kind). Each is raised before anything is written: the file is
// unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "protect/HeadCommandError.h"
#include "protect/key/HexKeyToString.h"
#include "protect/key/MissingKey.h"

namespace kestravon {

enum class RekeyKey { Old, New };

// One of the two key texts gives no key or does not convert; the cause says how, as for a single key.
class RekeyKeyError : public HeadCommandError {
public:
    using Cause = std::variant<MissingKeyError, KeyTextError>;

    RekeyKeyError(RekeyKey key, Cause cause)
        : HeadCommandError(Kind::RekeyKey, DatabaseState::Unchanged,
                           std::string(key == RekeyKey::Old ? "the old key: " : "the new key: ") +
                               std::visit([](const auto& failure) { return std::string(failure.what()); }, cause)),
          key_(key),
          cause_(std::move(cause)) {}
    RekeyKey key() const { return key_; }
    const Cause& cause() const { return cause_; }

private:
    RekeyKey key_;
    Cause cause_;
};

// The new key is weak (see WeakKey). Protecting asks about a weak key; a new key is chosen deliberately, so a
// weak one is refused.
class WeakNewKeyError : public HeadCommandError {
public:
    explicit WeakNewKeyError(std::size_t ownByteUnits)
        : HeadCommandError(Kind::WeakNewKey, DatabaseState::Unchanged, "the new key is weak"),
          ownByteUnits_(ownByteUnits) {}
    std::size_t ownByteUnits() const { return ownByteUnits_; }

private:
    std::size_t ownByteUnits_;
};

// The two key texts give the same keystream over the head (they may differ as texts: in letter case, in
// digits that the conversion ignores, ...), so the new head would be the old one.
class SameKeyError : public HeadCommandError {
public:
    SameKeyError() : HeadCommandError(Kind::SameKey, DatabaseState::Unchanged, "the new key is the old key") {}
};

// A file shorter than the head was never protected, since protecting grows a file to the head's size: it
// has no key to change. The path is the database's.
class TooShortToRekeyError : public PathError {
public:
    TooShortToRekeyError(std::string path, std::uint64_t fileLength)
        : PathError(Kind::TooShortToRekey, "the file is too short to be protected", std::move(path)),
          fileLength_(fileLength) {}
    std::uint64_t fileLength() const { return fileLength_; }

private:
    std::uint64_t fileLength_;
};

}  // namespace kestravon
