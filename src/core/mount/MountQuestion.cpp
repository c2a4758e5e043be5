/*
 * Words the question that a mount asks, in the language given, with the quoted path put in place
 * of the {} of the phrase chosen by kind.
 */
#include "mount/MountQuestion.h"

#include "protect/CommandText.h"
#include "text/Phrase.h"
#include "text/QuotedText.h"

namespace kestravon {

std::string mountQuestionText(const MountQuestion& question, Language language) {
    const std::string file = quotedText(question.databasePath, language);
    switch (question.kind) {
        case MountQuestion::Kind::PlainFile:
            return Phrase{
                "Файл {} уже выглядит как незашифрованная база данных Access: он не зашифрован. В подключённой "
                "папке он был бы виден искажённым, а записанное в его начало зашифровалось бы. Всё равно "
                "подключить?",
                "The file {} already looks like a plain Access database: it is not protected. In the "
                "mounted folder it would show garbled, and what is written to its head would be "
                "enciphered. Mount it all the same?"}
                .in(language, {file});
        case MountQuestion::Kind::GivesUnusualFile:
            // The second phrase starts with a space because it is joined to a finished sentence.
            return kKeyGivesUnusualFile.in(language, {file}) +
                   Phrase{" Всё равно подключить?", " Mount it all the same?"}.in(language);
    }
    // Reached only with a value outside the enumeration; without a default case, compilers can
    // warn when a new kind is not handled.
    return {};
}

}  // namespace kestravon
