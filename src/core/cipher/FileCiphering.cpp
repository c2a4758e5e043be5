#include "cipher/FileCiphering.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "cipher/Base64InputError.h"
#include "cipher/Base64LineEncoder.h"
#include "cipher/Base64StreamDecoder.h"
#include "cipher/Base64TextCheck.h"
#include "platform/File.h"
#include "platform/InputStream.h"
#include "platform/OutputStream.h"
#include "platform/ReplacementFile.h"
#include "platform/cp1251.h"

namespace kestravon {
namespace {

using Kind = FileCipherError::Kind;
using Output = FileCipherError::Output;

constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 20;

std::size_t& blockSize() {
    static std::size_t size = kDefaultBlockSize;
    return size;
}

// What the decoder makes of each byte of a Base64 file: the value of the low 8 bits of the byte's code page
// 1251 character, exactly as if the file had been read as text first.
const Base64ValueTable& valuesOfAnsiBytes() {
    static const Base64ValueTable values = [] {
        Base64ValueTable table{};
        for (std::size_t byte = 0; byte < table.size(); ++byte) {
            table[byte] = standardBase64Values()[cp1251::toUnit(static_cast<std::uint8_t>(byte)) & 0xFF];
        }
        return table;
    }();
    return values;
}

// Where the bytes to cipher come from, in order.
class Source {
public:
    virtual ~Source() = default;
    // How many bytes there are to cipher, where that is known when the job starts.
    virtual std::optional<std::uint64_t> length() const = 0;
    // Fills the block with the next bytes; fewer only where the input ends.
    virtual std::size_t read(std::span<std::uint8_t> block) = 0;
    // Reading is done. Windows replaces no file that is still open, and the input may be the output.
    virtual void close() = 0;
};

// Where the ciphered bytes go, in order.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void write(std::span<const std::uint8_t> bytes) = 0;
    virtual void commit() = 0;
};

// An input file with the length it had when it was opened.
class InputFile final : public Source {
public:
    InputFile(File file, std::uint64_t length) : file_(std::move(file)), length_(length) {}

    std::optional<std::uint64_t> length() const override { return length_; }
    std::size_t read(std::span<std::uint8_t> block) override {
        const std::size_t count = file_.readAt(offset_, block);
        offset_ += count;
        return count;
    }
    void close() override { file_.close(); }

private:
    File file_;
    std::uint64_t length_;
    std::uint64_t offset_ = 0;
};

// Standard input, of a length known only at its end; it stays open for the program.
class StandardInput final : public Source {
public:
    std::optional<std::uint64_t> length() const override { return std::nullopt; }
    // A pipe gives what has come so far; the block is filled on, so that a short block means the end and
    // a terminal is not asked for more after it.
    std::size_t read(std::span<std::uint8_t> block) override {
        std::size_t filled = 0;
        while (filled < block.size()) {
            const std::size_t count = stream_.readSome(block.subspan(filled));
            if (count == 0) break;
            filled += count;
        }
        return filled;
    }
    void close() override {}

private:
    InputStream stream_ = InputStream::standardInput();
};

// The replacement of the output file, written from its start. None of its bytes shows before commit().
class OutputFile final : public Sink {
public:
    explicit OutputFile(const std::string& path) : replacement_(path) {}

    void write(std::span<const std::uint8_t> bytes) override {
        replacement_.file().writeAt(written_, bytes);
        replacement_.file().startFlush(written_, bytes.size());
        written_ += bytes.size();
    }
    // Once the rename is done the new file is in place and the old one gone; a failure to flush the
    // folder afterwards cannot undo that, and calling the job failed would have the caller believe the
    // old content is still there.
    void commit() override {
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

// Standard output, where each block reaches the reader as it is written; `output` says from the first
// write on that a failure leaves part of the result there.
class StandardOutput final : public Sink {
public:
    explicit StandardOutput(Output& output) : output_(output) {}

    void write(std::span<const std::uint8_t> bytes) override {
        if (bytes.empty()) return;
        output_ = Output::PartStreamed;
        stream_.write(bytes);
    }
    void commit() override { stream_.flush(); }

private:
    Output& output_;
    OutputStream stream_ = OutputStream::standardOutput();
};

class FileCipherRun {
public:
    FileCipherRun(const FileCipherJob& job, RC4Keystream keystream, const FileCipherProgress& progress)
        : job_(job), keystream_(keystream), progress_(progress) {}

    void run() {
        try {
            output_ = checkedOutput();
            const std::unique_ptr<Source> input = openInput();
            const std::unique_ptr<Sink> output = openOutput();
            if (job_.direction == CipherDirection::Encipher) {
                encipher(*input, *output);
            } else {
                decipher(*input, *output);
            }
            input->close();
            output->commit();
        } catch (const FileError& failure) {
            throw FileCipherError(failure, output_);
        } catch (const Base64InputError&) {
            throw failure(Kind::NoBase64Text, job_.inFile);
        } catch (const NotBase64TextError& notText) {
            throw FileCipherError(output_, job_.inFile, notText.offset(), notText.byte());
        }
    }

private:
    FileCipherError failure(Kind kind, const std::string& path) const { return {kind, output_, path}; }

    // The job's checks, in the order a user hears of them: the input's, then the output's. Gives what
    // becomes of the output when the job fails after them.
    Output checkedOutput() const {
        if (!job_.inputIsStandardInput) checkInput();
        if (job_.outputIsStandardOutput) return Output::NothingStreamed;
        const PathKind output = pathKind(job_.outFile);
        if (output == PathKind::Folder) throw failure(Kind::OutputIsFolder, job_.outFile);
        if (output == PathKind::Special) throw failure(Kind::OutputNotOrdinaryFile, job_.outFile);
        // A symbolic link that leads nowhere is an output that exists too: replacing it would lose the link.
        const bool outputExists = entryExists(job_.outFile);
        if (outputExists && !job_.overwrite) throw failure(Kind::OutputExists, job_.outFile);
        if (outputExists && job_.outputInUse && job_.outputInUse(job_.outFile)) {
            throw failure(Kind::OutputInUse, job_.outFile);
        }
        return outputExists ? Output::Unchanged : Output::NotCreated;
    }

    void checkInput() const {
        const std::optional<std::uint64_t> inputLength = fileLength(job_.inFile);
        if (!inputLength) {
            throw failure(pathKind(job_.inFile) == PathKind::Missing ? Kind::InputMissing : Kind::InputNotOrdinaryFile,
                          job_.inFile);
        }
        if (*inputLength == 0) throw failure(Kind::InputEmpty, job_.inFile);
    }

    std::unique_ptr<Source> openInput() const {
        if (job_.inputIsStandardInput) return std::make_unique<StandardInput>();
        File file = File::open(job_.inFile, File::Access::Read);
        const std::uint64_t length = file.size();
        if (length == 0) throw failure(Kind::InputEmpty, job_.inFile);
        return std::make_unique<InputFile>(std::move(file), length);
    }

    std::unique_ptr<Sink> openOutput() {
        if (job_.outputIsStandardOutput) return std::make_unique<StandardOutput>(output_);
        return std::make_unique<OutputFile>(job_.outFile);
    }

    // Hands the input to onBlock block by block, in order, through one buffer. An input of unknown length
    // ends with the first block that it does not fill.
    template <typename OnBlock>
    void forEachBlock(Source& input, OnBlock onBlock) {
        const std::optional<std::uint64_t> length = input.length();
        std::vector<std::uint8_t> buffer(
            static_cast<std::size_t>(std::min<std::uint64_t>(blockSize(), length.value_or(blockSize()))));
        std::uint64_t done = 0;
        for (;;) {
            std::size_t wanted = buffer.size();
            if (length) wanted = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, *length - done));
            if (wanted == 0) break;
            const std::size_t count = input.read(std::span(buffer.data(), wanted));
            if (length && count != wanted) throw failure(Kind::InputChanged, job_.inFile);
            if (count == 0) break;
            onBlock(std::span(buffer.data(), count));
            done += count;
            if (progress_ && length) progress_(done, *length);
            if (count < wanted) break;
        }
        if (done == 0) throw failure(Kind::InputEmpty, job_.inFile);
    }

    void encipher(Source& input, Sink& output) {
        std::optional<Base64LineEncoder> encoder;
        std::vector<std::uint8_t> text;
        if (job_.base64) {
            encoder.emplace(standardBase64Alphabet());
            text.resize(Base64LineEncoder::maxTextFor(blockSize()));
        }
        forEachBlock(input, [&](std::span<std::uint8_t> block) {
            keystream_.apply(block);
            if (encoder) {
                output.write(std::span(text).first(encoder->encode(block, text.data())));
            } else {
                output.write(block);
            }
        });
        if (encoder) output.write(std::span(text).first(encoder->finish(text.data())));
    }

    void decipher(Source& input, Sink& output) {
        std::optional<Base64StreamDecoder> decoder;
        std::vector<std::uint8_t> decoded;
        if (job_.base64) {
            decoder.emplace(valuesOfAnsiBytes());
            decoded.resize(Base64StreamDecoder::maxBytesFor(blockSize()));
        }
        const auto writeDeciphered = [&](std::span<std::uint8_t> bytes) {
            keystream_.apply(bytes);
            output.write(bytes);
        };
        std::optional<Base64TextCheck> textCheck;
        if (job_.base64 && job_.onlyBase64Text) textCheck.emplace();
        forEachBlock(input, [&](std::span<std::uint8_t> block) {
            if (decoder) {
                const std::span<const std::uint8_t> text = block;
                if (textCheck) textCheck->check(text);
                writeDeciphered(std::span(decoded).first(decoder->decode(text, decoded.data())));
            } else {
                writeDeciphered(block);
            }
        });
        if (textCheck) textCheck->finish();
        if (decoder) writeDeciphered(std::span(decoded).first(decoder->finish(decoded.data())));
    }

    const FileCipherJob& job_;
    RC4Keystream keystream_;
    const FileCipherProgress& progress_;
    Output output_ = Output::Unchanged;  // until the checks say more
};

}  // namespace

void cipherFile(const FileCipherJob& job, RC4Keystream keystream, const FileCipherProgress& progress) {
    FileCipherRun(job, keystream, progress).run();
}

FileBlockSizeScope::FileBlockSizeScope(std::size_t bytes)
    : hidden_(std::exchange(blockSize(), std::max<std::size_t>(bytes, 1))) {}

FileBlockSizeScope::~FileBlockSizeScope() { blockSize() = hidden_; }

}  // namespace kestravon
