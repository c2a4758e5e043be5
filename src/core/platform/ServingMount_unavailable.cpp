/*
 * Answers the same for every database, without looking at its path.
 */
#include "platform/ServingMount.h"

namespace kestravon {

std::string mountSourceFor(const std::string&) { return "kestravon"; }

std::optional<std::string> mountPointServing(const std::string&) { return std::nullopt; }

}  // namespace kestravon
