#pragma once
// How far a whole-file operation of the core has come, seen from outside it: the operation reports
// nothing but its result, yet every byte it writes passes the file layer. While the watch lives, each
// write to a file other than the input first reports that file's size so far.
//
// The watch takes the file layer's call hook for itself, so nothing else in the process may use the
// hook meanwhile; the command-line tool uses it for nothing else.
#include <cstdint>
#include <functional>
#include <string>

namespace kestravon::cli {

class OutputGrowthWatch {
public:
    OutputGrowthWatch(std::string inputPath, std::function<void(std::uint64_t)> report);
    OutputGrowthWatch(const OutputGrowthWatch&) = delete;
    OutputGrowthWatch& operator=(const OutputGrowthWatch&) = delete;
    ~OutputGrowthWatch();
};

}  // namespace kestravon::cli
