/* A C program as a database application on Windows writes it: it calls every function of kestravon.h
   by the declarations of the header and links against the DLL's import library. CheckWindowsLink.cmake
   links it, in the 32-bit build too, where each __stdcall function is asked for by its decorated name
   (KestravonDeriveKey@24); the program is linked, not run. */
#include <stddef.h>
#include <wchar.h>

#include "kestravon.h"

int main(void) {
    static const char key_text[] = "10044100C0004241FF";
    static const unsigned short key_units[] = {'1', '0', '0', '4', '4', '1', '0', '0', 0};
    static const wchar_t wide_key_text[] = L"10044100C0004241FF";
    unsigned char key_bytes[KESTRAVON_RC4_KEY_BYTES_USED];
    unsigned char head[16] = {0};
    wchar_t text[128];
    size_t key_length = 0;
    long long_key_length = 0;
    long text_length = 0;
    int failures = 0;

    failures += kestravon_version() == NULL;
    failures += kestravon_status_text(KESTRAVON_OK, KESTRAVON_LANGUAGE_ENGLISH) == NULL;
    failures += kestravon_derive_key_utf8(key_text, KESTRAVON_NUL_TERMINATED, key_bytes, sizeof key_bytes, &key_length,
                                          NULL) != KESTRAVON_OK;
    failures += kestravon_derive_key_utf16(key_units, KESTRAVON_NUL_TERMINATED, key_bytes, sizeof key_bytes,
                                           &key_length, NULL) != KESTRAVON_OK;
    failures +=
        kestravon_cipher_head_utf8(head, sizeof head, 0, key_text, KESTRAVON_NUL_TERMINATED, NULL) != KESTRAVON_OK;
    failures +=
        kestravon_cipher_head_utf16(head, sizeof head, 0, key_units, KESTRAVON_NUL_TERMINATED, NULL) != KESTRAVON_OK;
    /* The example's key has too few characters with a byte of their own to be a new key. */
    failures += kestravon_rekey_head_utf8(head, sizeof head, 0, key_text, KESTRAVON_NUL_TERMINATED, key_text,
                                          KESTRAVON_NUL_TERMINATED, NULL, NULL) != KESTRAVON_ERROR_WEAK_NEW_KEY;
    failures += kestravon_rekey_head_utf16(head, sizeof head, 0, key_units, KESTRAVON_NUL_TERMINATED, key_units,
                                           KESTRAVON_NUL_TERMINATED, NULL, NULL) != KESTRAVON_ERROR_WEAK_NEW_KEY;
    failures += kestravon_decipher_file_utf8("missing.mdb", "plain.mdb", 0, key_text, KESTRAVON_NUL_TERMINATED, NULL,
                                             NULL) != KESTRAVON_ERROR_INPUT_MISSING;
    failures += kestravon_decipher_file_utf16("missing.mdb", "plain.mdb", 0, key_units, KESTRAVON_NUL_TERMINATED, NULL,
                                              NULL) != KESTRAVON_ERROR_INPUT_MISSING;
    failures += kestravon_protect_utf8("missing.mdb", 0, key_text, KESTRAVON_NUL_TERMINATED, NULL, NULL, NULL, NULL) !=
                KESTRAVON_ERROR_INPUT_MISSING;
    failures += kestravon_protect_utf16("missing.mdb", 0, key_units, KESTRAVON_NUL_TERMINATED, NULL, NULL, NULL,
                                        NULL) != KESTRAVON_ERROR_INPUT_MISSING;
    failures += kestravon_unprotect_utf8("missing.mdb", 0, key_text, KESTRAVON_NUL_TERMINATED, NULL, NULL, NULL,
                                         NULL) != KESTRAVON_ERROR_INPUT_MISSING;
    failures += kestravon_unprotect_utf16("missing.mdb", 0, key_units, KESTRAVON_NUL_TERMINATED, NULL, NULL, NULL,
                                          NULL) != KESTRAVON_ERROR_INPUT_MISSING;
    failures +=
        kestravon_rekey_utf8("missing.mdb", 0, key_text, KESTRAVON_NUL_TERMINATED, key_text, KESTRAVON_NUL_TERMINATED,
                             NULL, NULL, NULL, NULL, NULL) != KESTRAVON_ERROR_WEAK_NEW_KEY;
    failures +=
        kestravon_rekey_utf16("missing.mdb", 0, key_units, KESTRAVON_NUL_TERMINATED, key_units,
                              KESTRAVON_NUL_TERMINATED, NULL, NULL, NULL, NULL, NULL) != KESTRAVON_ERROR_WEAK_NEW_KEY;
    failures += kestravon_recover("missing.mdb", NULL, NULL, NULL) != KESTRAVON_ERROR_INPUT_MISSING;
    failures +=
        KestravonProtect(L"missing.mdb", 0, wide_key_text, -1, NULL, NULL, NULL, NULL) != KESTRAVON_ERROR_INPUT_MISSING;
    failures += KestravonUnprotect(L"missing.mdb", 0, wide_key_text, -1, NULL, NULL, NULL, NULL) !=
                KESTRAVON_ERROR_INPUT_MISSING;
    failures += KestravonRekey(L"missing.mdb", 0, wide_key_text, -1, wide_key_text, -1, NULL, NULL, NULL, NULL, NULL) !=
                KESTRAVON_ERROR_WEAK_NEW_KEY;
    failures += KestravonRecover(L"missing.mdb", NULL, NULL, NULL) != KESTRAVON_ERROR_INPUT_MISSING;
    failures += KestravonDeriveKey(wide_key_text, -1, key_bytes, (long)sizeof key_bytes, &long_key_length, NULL) !=
                KESTRAVON_OK;
    failures += KestravonCipherHead(head, (long)sizeof head, 0, wide_key_text, -1, NULL) != KESTRAVON_OK;
    failures += KestravonRekeyHead(head, (long)sizeof head, 0, wide_key_text, -1, wide_key_text, -1, NULL, NULL) !=
                KESTRAVON_ERROR_WEAK_NEW_KEY;
    failures += KestravonDecipherFile(L"missing.mdb", L"plain.mdb", 0, wide_key_text, -1, NULL, NULL) !=
                KESTRAVON_ERROR_INPUT_MISSING;
    failures += KestravonStatusText(KESTRAVON_OK, KESTRAVON_LANGUAGE_ENGLISH, text,
                                    (long)(sizeof text / sizeof text[0]), &text_length) != KESTRAVON_OK;
    return failures;
}
