/*
 * Puts a mount question into words around the quoted path of the database, one text for each kind;
 * putting it to the user is left to the caller.
 */
#include "mount/MountQuestion.h"

#include "protect/QuotedPath.h"

namespace kestravon {

std::string mountQuestionText(const MountQuestion& question) {
    const std::string file = quotedPath(question.databasePath);
    switch (question.kind) {
        case MountQuestion::Kind::PlainFile:
            return "Файл " + file +
                   " уже выглядит как незашифрованная база данных Access: он не зашифрован. В подключённой папке "
                   "он был бы виден искажённым, а записанное в его начало зашифровалось бы. Всё равно подключить?";
        case MountQuestion::Kind::GivesUnusualFile:
            return "После расшифровки файл " + file +
                   " не будет похож на базу данных Access: скорее всего, ключ не тот, которым файл зашифрован. Всё "
                   "равно подключить?";
    }
    // Both kinds return above, so only a value outside the enumeration gets here and gives an
    // empty text.
    return {};
}

}  // namespace kestravon
