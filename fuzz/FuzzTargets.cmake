# The fuzz targets: one source file <target>.cpp each in this folder, defining LLVMFuzzerTestOneInput,
# with its seed corpus in corpus/<target>/. `make fuzz` builds and runs them with libFuzzer; the tests run
# each over every file of its corpus, so an input that once made a target fail goes into
# corpus/<target>/ and stays checked.
set(KESTRAVON_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(KESTRAVON_FUZZ_TARGETS
  fuzz_hex_key_to_string   # HexKeyToString
  fuzz_journal_reader      # the head journal's reader
  fuzz_run_marker_reader   # the reader of a run's marker
  fuzz_ini_reader          # the profile-file (INI) reader
  fuzz_decode_array64      # clsRC4::DecodeArray64 and EncodeArray64
)
