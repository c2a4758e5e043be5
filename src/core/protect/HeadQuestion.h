#pragma once
// The questions a protect, unprotect or re-key command asks before it writes anything, and the seam through
// which a front end answers them (the window with its message boxes, a command-line tool on a terminal).
#include <cstddef>
#include <cstdint>
#include <string>

namespace kestravon {

struct HeadQuestion {
    enum class Kind {
        ProtectUnusualFile,         // the file does not start like a plain Access database
        ProtectShortFile,           // the file is shorter than the head: protecting grows it for good
        ProtectWithWeakKey,         // too few units of the key string have a byte of their own
        UnprotectPlainFile,         // the file already starts like a plain Access database
        UnprotectGivesUnusualFile,  // the result would not start like one: most likely the wrong key
        RekeyPlainFile,             // the file starts like a plain Access database: it is not protected
        RekeyGivesUnusualFile,      // deciphered with the old key it would not start like one: the wrong key?
        // protecting again a file that an interrupted run left plain, with a key that enciphers no part of
        // its head as the run found it: most likely not the run's key
        ProtectAfterRunWithUnconfirmedKey,
    };

    Kind kind;
    std::string databasePath;
    std::size_t ownByteUnits = 0;  // for ProtectWithWeakKey
    std::uint64_t fileLength = 0;  // for ProtectShortFile
};

class HeadCommandQuestions {
public:
    virtual ~HeadCommandQuestions() = default;
    // True to go on; the safe answer, which a front end gives by default, is false.
    virtual bool confirm(const HeadQuestion& question) = 0;
};

}  // namespace kestravon
