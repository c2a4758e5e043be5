#pragma once
// The questions that mounting a protected database asks before it serves the file, and the seam through
// which a front end answers them.
#include <string>

#include "platform/MessagesLanguage.h"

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

// The question as every front end asks it, in Russian or English. UTF-8.
std::string mountQuestionText(const MountQuestion& question, Language language);

}  // namespace kestravon
