# The fuzz targets: one source file <target>.cpp each in this folder, defining LLVMFuzzerTestOneInput,
# with its seed corpus in corpus/<target>/. `make fuzz` builds and runs them with libFuzzer; the tests run
# each over every file of its corpus, so an input that once made a target fail goes into
# corpus/<target>/ and stays checked. Every reader of what comes from outside the program has one.
set(KESTRAVON_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
# The slowest first, so that a long run with few jobs at a time starts them at once.
set(KESTRAVON_FUZZ_TARGETS
  fuzz_ini_reader          # the profile-file (INI) reader and writer, on any bytes
  fuzz_mounted_database    # the mounted database's reads, writes and truncations against a plain file
  fuzz_ini_forms           # the same text in every form of file and of line ends
  fuzz_journal_reader      # the head journal's reader
  fuzz_base64_stream       # the streaming Base64 decoder, in any pieces, with every form of its loops
  fuzz_decode_array64      # clsRC4::DecodeArray64, Decode64 and EncodeArray64
  fuzz_command_line        # the command-line tool's reading of a command's arguments
  fuzz_key_file            # the command-line tool's key file (its bytes to the key text)
  fuzz_run_marker_reader   # the reader of a run's marker
  fuzz_hex_key_to_string   # HexKeyToString
)
# The targets that reach into the command-line tool, whose library they link besides the core.
set(KESTRAVON_FUZZ_TOOL_TARGETS fuzz_key_file fuzz_command_line)
