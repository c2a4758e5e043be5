#pragma once
// The questions that mounting a protected database asks before it serves the file, and the seam through
// which a front end answers them.
#include <string>

namespace kestravon {

struct MountQuestion {
    enum class Kind {
        PlainFile,         // the file already starts like a plain Access database: it is not protected
        GivesUnusualFile,  // deciphered, it would not start like one: most likely the wrong key
    };

    Kind kind;
    std::string databasePath;
};

class MountQuestions {
public:
    virtual ~MountQuestions() = default;
    // True to go on; the safe answer, which a front end gives by default, is false.
    virtual bool confirm(const MountQuestion& question) = 0;
};

// The question in Russian, as every front end asks it. UTF-8.
std::string mountQuestionText(const MountQuestion& question);

}  // namespace kestravon
