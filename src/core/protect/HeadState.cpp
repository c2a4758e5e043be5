/*
 * Compares the head with the journal piece by piece and reduces the results to one state. Each
 * piece is tested against the new digest and the original bytes independently, so it can be both.
 * One piece that is neither settles the answer at once.
 */
#include "protect/HeadState.h"

#include <algorithm>

namespace kestravon {
namespace {

struct PieceState {
    bool isNew;
    bool isOriginal;
};

PieceState pieceState(const HeadJournal& journal, const DatabaseHead& head, const HeadPiece& piece,
                      const Sha256Digest& newDigest) {
    const auto present = head.read();
    const std::size_t length = piece.end - piece.start;
    const bool isNew = present.size() >= piece.end && sha256(present.subspan(piece.start, length)) == newDigest;

    const auto& original = journal.originalHead;
    // The new head is known only by digest, the original byte by byte. A piece that ends beyond
    // the saved head is tested for zeros instead.
    if (piece.end <= original.size()) {
        return {isNew,
                present.size() >= piece.end && std::equal(original.begin() + static_cast<std::ptrdiff_t>(piece.start),
                                                          original.begin() + static_cast<std::ptrdiff_t>(piece.end),
                                                          present.begin() + static_cast<std::ptrdiff_t>(piece.start))};
    }
    // Beyond the original end, as far as the file now reaches.
    const auto grown = present.subspan(std::min(piece.start, present.size()));
    // May be empty when the file never grew this far; all_of is then true, so an absent piece
    // counts as original.
    const auto inPiece = grown.first(std::min(grown.size(), length));
    return {isNew, std::all_of(inPiece.begin(), inPiece.end(), [](std::uint8_t byte) { return byte == 0; })};
}

}  // namespace

HeadState headStateFor(const HeadJournal& journal, const DatabaseHead& head) {
    const std::vector<HeadPiece> pieces = headPiecesFor(journal.originalLength);
    bool allNew = true;
    // A file grown by zero bytes alone has only original pieces but the wrong length, and so comes
    // out as Torn.
    bool allOriginal = head.fileLength == journal.originalLength;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Digests are matched by index, so they must follow the order of headPiecesFor for the
        // original length.
        const PieceState state = pieceState(journal, head, pieces[i], journal.newHeadPieces[i]);
        if (!state.isNew && !state.isOriginal) return HeadState::Changed;
        allNew = allNew && state.isNew;
        allOriginal = allOriginal && state.isOriginal;
    }
    if (allNew) return HeadState::New;
    return allOriginal ? HeadState::Original : HeadState::Torn;
}

}  // namespace kestravon
