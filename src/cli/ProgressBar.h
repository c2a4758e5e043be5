#pragma once
// A progress bar on one terminal line, redrawn in place: "Шифрование [#######-------------]  35%".
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kestravon::cli {

// Below this size a file is ciphered before a bar would be worth seeing.
inline constexpr std::uint64_t kLargeFileForProgressBar = 16ull * 1024 * 1024;

// Whether to show a bar for a file of this size: only on a terminal, only for a large file, and not with
// --quiet.
bool wantsProgressBar(std::uint64_t fileSize);

class ProgressBar {
public:
    using Writer = std::function<void(std::string_view)>;

    // Draws the empty bar at once; writes to standard error unless told otherwise.
    ProgressBar(std::string label, std::uint64_t total, Writer writer = {});
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    // Ends the line, so that what follows starts on a line of its own.
    ~ProgressBar();

    // Redraws when the percentage shown changes; a count beyond the total counts as the total.
    void update(std::uint64_t done);
    // Shows the full bar and ends the line.
    void finish();

    // The line for a percentage, without the carriage return that goes before it.
    std::string lineFor(unsigned percent) const;

private:
    void draw(unsigned percent);

    std::string label_;
    std::uint64_t total_;
    Writer writer_;
    unsigned shown_ = 0;
    bool ended_ = false;
};

}  // namespace kestravon::cli
