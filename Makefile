# make run            installs what is missing, builds the window and starts it (on a display).
# make test           installs what is missing, builds and runs every test.
# make test-sanitize  the same tests, built with AddressSanitizer and UndefinedBehaviorSanitizer.
# make fuzz           builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (60).
# make bench          builds the benchmarks in their own folder and runs them beside their peers;
#                     BENCH_ARGS passes options such as --benchmark_filter=RC4. The Base64
#                     benchmarks (KEPT_BENCH_FILTER) then run again with freed memory kept for
#                     reuse, so that both sides write into memory already in place.
# make format         formats the C and C++ sources in place after .clang-format.
# make format-check   lists the sources that clang-format would change, and fails when there are any.
# make package        builds the Debian packages with debhelper (debian/) into $(PACKAGE_DIR)/: kestravon,
#                     kestravon-cli, libkestravon0 and libkestravon-dev.
# make bench-windows  the Windows window's start until it shows, under Wine on a virtual display, beside an
#                     empty Win32 window's (64 bits; BENCH_RUNS runs of each, 20 by default).
# make test-windows   installs what is missing, cross-builds the Qt-free core, the window, the library, the
#                     tool, the installer packages and the tests for Windows in both widths (64 and 32
#                     bits) and runs the tests of each width under Wine (with the Linux build's protect
#                     and unprotect helper for the cross-platform test), the 32-bit ones where the
#                     32-bit Wine is installed; says which widths ran. Not part of make test.
# make package-windows  the installer packages (.msi) and portable .zip files of both widths, into
#                     $(WINDOWS_PACKAGE_DIR)/.
BUILD_DIR ?= build
SANITIZE_BUILD_DIR ?= build-sanitize
FUZZ_BUILD_DIR ?= build-fuzz
BENCH_DIR ?= build-bench
PACKAGE_DIR ?= build-deb
BENCH_ARGS ?=
KEPT_BENCH_FILTER ?= Array64|ResultWriting
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

WINDOWS_BUILD_DIR ?= build-windows
WINDOWS_32_BUILD_DIR ?= build-windows-i686
WINDOWS_PACKAGE_DIR ?= build-windows-packages
# Each width of the Windows build: its name, its build folder and its compilers' target.
WINDOWS_WIDTHS = 64:$(WINDOWS_BUILD_DIR):x86_64 32:$(WINDOWS_32_BUILD_DIR):i686
SANITIZER_OPTIONS = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

.PHONY: run test build deps package test-windows build-windows package-windows windows-deps host-helper \
	test-sanitize fuzz bench bench-windows format format-check

# Only the window is built for it; it needs a display (DISPLAY or WAYLAND_DISPLAY), and says so without one.
run: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target kestravon
	$(BUILD_DIR)/src/app/kestravon

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

package: deps
	bash scripts/build-packages.sh $(PACKAGE_DIR) $(JOBS)

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD_DIR) -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DKESTRAVON_BUILD_APP=OFF -DKESTRAVON_BUILD_TESTS=OFF -DKESTRAVON_BUILD_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS) --target kestravon_bench
	cd $(BENCH_DIR) && ./bench/kestravon_bench $(BENCH_ARGS)
	cd $(BENCH_DIR) && ./bench/kestravon_bench --result_memory=kept $(BENCH_ARGS) --benchmark_filter='$(KEPT_BENCH_FILTER)'

BENCH_RUNS ?= 20
bench-windows: build-windows
	bash bench/windows/WindowStartUnderWine.sh $(WINDOWS_BUILD_DIR)/run-under-wine \
	  $(abspath $(WINDOWS_BUILD_DIR))/wine-prefix-window $(WINDOWS_BUILD_DIR)/bench/windows/window_start_bench.exe $(WINDOWS_BUILD_DIR)/src/win32/kestravon.exe \
	  $(WINDOWS_BUILD_DIR)/bench/windows/empty_window.exe $(abspath $(WINDOWS_BUILD_DIR))/window-start-bench $(BENCH_RUNS)

deps:
	@bash scripts/install-deps.sh

test-windows: build-windows
	bash scripts/test-windows.sh $(JOBS) $(WINDOWS_WIDTHS)

build-windows: windows-deps host-helper
	@for width in $(WINDOWS_WIDTHS); do \
	  set -- $$(echo "$$width" | tr : " "); folder=$$2 target=$$3; \
	  cmake -S . -B "$$folder" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-$$target.cmake \
	    -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKESTRAVON_BUILD_APP=OFF -DKESTRAVON_BUILD_TESTS=ON \
	    -DKESTRAVON_HOST_BUILD_DIR=$(abspath $(BUILD_DIR)) \
	    && cmake --build "$$folder" -j $(JOBS) || exit 1; \
	done

package-windows: build-windows
	mkdir -p $(WINDOWS_PACKAGE_DIR)
	@for width in $(WINDOWS_WIDTHS); do \
	  set -- $$(echo "$$width" | tr : " "); folder=$$2; \
	  cp "$$folder"/packaging/windows/kestravon-*.msi "$$folder"/packaging/windows/kestravon-*.zip $(WINDOWS_PACKAGE_DIR)/ || exit 1; \
	done
	@ls -l $(WINDOWS_PACKAGE_DIR)

windows-deps:
	@bash scripts/install-windows-deps.sh

# The protect and unprotect commands as the Linux build runs them (the crash tests' helper), for the
# cross-platform test of the Windows build.
host-helper: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target head_command_crasher kestravon-cli

test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD_DIR) -DCMAKE_BUILD_TYPE=Debug -DKESTRAVON_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS)
	cd $(SANITIZE_BUILD_DIR) && $(SANITIZER_OPTIONS) ctest --output-on-failure -j $(JOBS)

fuzz:
	@bash scripts/install-deps.sh fuzz
	cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
		-DCMAKE_CXX_COMPILER=clang++-14 -DKESTRAVON_BUILD_FUZZERS=ON -DKESTRAVON_BUILD_APP=OFF \
		-DKESTRAVON_BUILD_TESTS=OFF
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS)
	bash scripts/run-fuzzers.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS) $(JOBS)

format:
	@bash scripts/install-deps.sh
	bash scripts/format-sources.sh

format-check:
	@bash scripts/install-deps.sh
	bash scripts/format-sources.sh --check
