/*
 * Draws a bar by writing a carriage return and then the whole line, whose width is the same from 0
 * to 100 percent, so it covers the old one. shown_ is the percentage last drawn; ended_ lets
 * finish or else the destructor write the one closing line break.
 */
#include "ProgressBar.h"

#include <algorithm>

#include "Console.h"

namespace kestravon::cli {
namespace {

constexpr unsigned kBarWidth = 30;

void appendPadded(std::string& line, unsigned percent) {
    const std::string digits = std::to_string(percent);
    line.append(3 - std::min<std::size_t>(digits.size(), 3), ' ');
    line += digits;
}

}  // namespace

bool wantsProgressBar(std::uint64_t fileSize) {
    return fileSize >= kLargeFileForProgressBar && errorIsTerminal() && !beingQuiet();
}

ProgressBar::ProgressBar(std::string label, std::uint64_t total, Writer writer)
    : label_(std::move(label)), total_(total), writer_(writer ? std::move(writer) : Writer(printError)) {
    draw(0);
}

ProgressBar::~ProgressBar() {
    if (!ended_) writer_("\n");
}

void ProgressBar::update(std::uint64_t done) {
    // A zero total would divide by zero below; such a bar stays at 0 until finish.
    if (ended_ || total_ == 0) return;
    const auto percent = static_cast<unsigned>(std::min(done, total_) * 100 / total_);
    if (percent != shown_) draw(percent);
}

void ProgressBar::finish() {
    if (ended_) return;
    if (shown_ != 100) draw(100);
    writer_("\n");
    ended_ = true;
}

std::string ProgressBar::lineFor(unsigned percent) const {
    // 35 percent gives 1050 / 100 = 10 filled cells and 20 empty. Well above 100 the subtraction
    // below would wrap.
    const unsigned filled = percent * kBarWidth / 100;
    std::string line = label_;
    line += " [";
    line.append(filled, '#');
    line.append(kBarWidth - filled, '-');
    line += "] ";
    appendPadded(line, percent);
    line += '%';
    return line;
}

void ProgressBar::draw(unsigned percent) {
    shown_ = percent;
    writer_("\r");
    writer_(lineFor(percent));
}

}  // namespace kestravon::cli
