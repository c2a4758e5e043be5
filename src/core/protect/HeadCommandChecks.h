#pragma once
// The questions that a command asks before it writes a new head, through the front end's answers.
#include <string>

#include "protect/DatabaseHead.h"
#include "protect/HeadQuestion.h"
#include "protect/key/DerivedKey.h"

namespace kestravon {

// The front end's answers, for questions about the database under the path it was given.
class Asking {
public:
    Asking(HeadCommandQuestions& questions, const std::string& path) : questions_(questions), path_(path) {}

    bool confirm(HeadQuestion question) {
        question.databasePath = path_;
        return questions_.confirm(question);
    }

private:
    HeadCommandQuestions& questions_;
    const std::string& path_;
};

// Whether protecting this head with the key may go on: a file that does not look like a plain Access
// database, one shorter than the head and a weak key are asked about.
bool protectConfirmed(Asking& asking, const DatabaseHead& original, const DerivedKey& key);

// The part of those questions that is about the file: whether it looks like a plain Access database and is
// not shorter than the head.
bool fileCheckConfirmed(Asking& asking, const DatabaseHead& original);

// Whether unprotecting may go on, given what it would make of the head: a file that looks plain already
// and a result that would not are asked about. The key's strength is never questioned, so that files
// protected with old keys stay readable.
bool unprotectConfirmed(Asking& asking, const DatabaseHead& original, const ProtectedHead& result);

}  // namespace kestravon
