/*
 * Turns the file layer's write calls into size reports through one hook, which holds its own path
 * and callback and never touches the watch object.
 */
#include "OutputGrowthWatch.h"

#include "platform/File.h"
#include "platform/FileCallHook.h"

namespace kestravon::cli {

OutputGrowthWatch::OutputGrowthWatch(std::string inputPath, std::function<void(std::uint64_t)> report) {
    setFileCallHook([input = std::move(inputPath), report = std::move(report)](FileOperation operation,
                                                                               const std::string& path) {
        // Paths are compared as text, so only the spelling given here is left out.
        if (operation == FileOperation::Write && path != input) {
            if (const auto length = fileLength(path)) report(*length);
        }
        return 0;
    });
}

OutputGrowthWatch::~OutputGrowthWatch() { setFileCallHook({}); }

}  // namespace kestravon::cli
