/* Runs one group of the tests written in C: ctest runs each group as a test of its own. */
#include <stdio.h>
#include <string.h>

#include "CCheck.h"
#include "CTests.h"

typedef struct test_group {
    const char* name;
    void (*run)(const test_paths* paths);
} test_group;

static const test_group kGroups[] = {
    {"key-vectors", test_every_key_vector},          {"key-text-forms", test_key_text_forms},
    {"arguments", test_arguments_and_buffers},       {"status-texts", test_status_texts_and_version},
    {"fixture-round-trip", test_fixture_round_trip}, {"decipher-refusals", test_decipher_file_refusals},
    {"document-example", test_document_example},     {"in-place", test_in_place},
    {"rekey-in-place", test_rekey_in_place},         {"rekey-head", test_rekey_head},
};

int main(int argc, char** argv) {
    size_t i;
    test_paths paths;
    if (argc != 4) {
        fprintf(stderr, "usage: %s GROUP DATA-FOLDER KEY-DERIVATION-DOCUMENT\n", argv[0]);
        return 2;
    }
    if (strcmp(argv[1], "leave-unprotected") == 0) return leave_unprotected(argv[2], argv[3]);
    paths.program = argv[0];
    paths.data_folder = argv[2];
    paths.document = argv[3];
    for (i = 0; i < sizeof kGroups / sizeof kGroups[0]; ++i) {
        if (strcmp(argv[1], kGroups[i].name) != 0) continue;
        kGroups[i].run(&paths);
        if (c_check_failures() != 0) {
            fprintf(stderr, "%s: %d checks failed\n", argv[1], c_check_failures());
            return 1;
        }
        return 0;
    }
    fprintf(stderr, "no test group named %s\n", argv[1]);
    return 2;
}
