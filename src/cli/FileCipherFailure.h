#pragma once
// Why encrypt-file or decrypt-file wrote nothing: one cause per text, naming the files as the user gave
// them (never the temporary file, which is gone by then). UTF-8.
#include <exception>
#include <string>

#include "FileCipher.h"

namespace kestravon::cli {

// failure is what the cipher kept, null when it failed a check of its own before reading; outputExisted
// says whether there was an output file that stays as it was.
std::string fileCipherFailureText(const FileCipherRequest& request, const std::exception_ptr& failure,
                                  bool outputExisted);

}  // namespace kestravon::cli
