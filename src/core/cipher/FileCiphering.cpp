#include "cipher/FileCiphering.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "cipher/Base64LineEncoder.h"
#include "cipher/Base64StreamDecoder.h"
#include "platform/FileError.h"
#include "platform/ReplacementFile.h"

namespace kestravon {
namespace {

constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 20;

std::size_t& blockSizeSetting() {
    static std::size_t size = kDefaultBlockSize;
    return size;
}

thread_local const FileCipherProgress* currentProgress = nullptr;
thread_local FileCipherFailureRecord* currentFailureRecord = nullptr;

void reportProgress(std::uint64_t done, std::uint64_t total) {
    if (currentProgress != nullptr && *currentProgress) (*currentProgress)(done, total);
}

// Hands the input to onBlock block by block, in order, through one buffer.
template <typename OnBlock>
void forEachBlock(InputFile& input, OnBlock onBlock) {
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(fileBlockSize(), input.length)));
    for (std::uint64_t offset = 0; offset < input.length;) {
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), input.length - offset));
        const std::span<std::uint8_t> block(buffer.data(), wanted);
        if (input.file.readAt(offset, block) != wanted) throw InputFileChangedError(input.file.path());
        onBlock(block);
        offset += wanted;
        reportProgress(offset, input.length);
    }
}

// The replacement of the output file, written from its start.
class OutputFile {
public:
    explicit OutputFile(const std::string& path) : replacement_(path) {}

    void write(std::span<const std::uint8_t> bytes) {
        replacement_.file().writeAt(written_, bytes);
        replacement_.file().startFlush(written_, bytes.size());
        written_ += bytes.size();
    }
    // Once the rename is done the new file is in place and the old one gone; a failure to flush the
    // folder afterwards cannot undo that, and calling the operation failed would have the caller
    // believe the old content is still there.
    void commit() {
        try {
            replacement_.commit();
        } catch (const FileError&) {
            if (!replacement_.replaced()) throw;
        }
    }

private:
    ReplacementFile replacement_;
    std::uint64_t written_ = 0;
};

}  // namespace

FileCipherProgressScope::FileCipherProgressScope(FileCipherProgress progress)
    : progress_(std::move(progress)), outer_(std::exchange(currentProgress, &progress_)) {}

FileCipherProgressScope::~FileCipherProgressScope() { currentProgress = outer_; }

FileCipherFailureRecord::FileCipherFailureRecord() : outer_(std::exchange(currentFailureRecord, this)) {}

FileCipherFailureRecord::~FileCipherFailureRecord() { currentFailureRecord = outer_; }

void FileCipherFailureRecord::keep(std::exception_ptr failure) noexcept {
    if (currentFailureRecord != nullptr) currentFailureRecord->failure_ = std::move(failure);
}

std::size_t fileBlockSize() { return blockSizeSetting(); }

void setFileBlockSize(std::size_t bytes) { blockSizeSetting() = std::max<std::size_t>(bytes, 1); }

InputFile openInputFile(const std::string& path) {
    File file = File::open(path, File::Access::Read);
    const std::uint64_t length = file.size();
    if (length == 0) throw EmptyInputFileError(path);
    return {std::move(file), length};
}

void encipherInBlocks(InputFile& input, const std::string& outputPath, RC4Keystream& keystream,
                      const Base64AlphabetTable* base64Alphabet) {
    OutputFile output(outputPath);
    std::optional<Base64LineEncoder> encoder;
    std::vector<std::uint8_t> text;
    if (base64Alphabet != nullptr) {
        encoder.emplace(*base64Alphabet);
        text.resize(Base64LineEncoder::maxTextFor(fileBlockSize()));
    }
    forEachBlock(input, [&](std::span<std::uint8_t> block) {
        keystream.apply(block);
        if (encoder) {
            output.write(std::span(text).first(encoder->encode(block, text.data())));
        } else {
            output.write(block);
        }
    });
    if (encoder) output.write(std::span(text).first(encoder->finish(text.data())));
    // Windows replaces no file that is still open, and the input may be the file being replaced.
    input.file.close();
    output.commit();
}

void decipherInBlocks(InputFile& input, const std::string& outputPath, RC4Keystream& keystream,
                      const Base64ValueTable* base64Values) {
    OutputFile output(outputPath);
    std::optional<Base64StreamDecoder> decoder;
    std::vector<std::uint8_t> decoded;
    if (base64Values != nullptr) {
        decoder.emplace(*base64Values);
        decoded.resize(Base64StreamDecoder::maxBytesFor(fileBlockSize()));
    }
    auto writeDeciphered = [&](std::span<std::uint8_t> bytes) {
        keystream.apply(bytes);
        output.write(bytes);
    };
    forEachBlock(input, [&](std::span<std::uint8_t> block) {
        if (decoder) {
            writeDeciphered(std::span(decoded).first(decoder->decode(std::span<const std::uint8_t>(block), decoded.data())));
        } else {
            writeDeciphered(block);
        }
    });
    if (decoder) writeDeciphered(std::span(decoded).first(decoder->finish(decoded.data())));
    // Windows replaces no file that is still open, and the input may be the file being replaced.
    input.file.close();
    output.commit();
}

}  // namespace kestravon
