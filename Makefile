# make run   installs what is missing, builds and starts the window.
# make test  installs what is missing, builds and runs every test.
# make package  builds the Debian package into $(BUILD_DIR)/.
# make test-windows  installs what is missing, cross-builds the Qt-free core and its tests for Windows
#                    (64 and 32 bits) and runs the 64-bit tests under Wine; not part of make test.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

WINDOWS_BUILD_DIR ?= build-windows
WINDOWS_32_BUILD_DIR ?= build-windows-i686

.PHONY: run test build deps package test-windows build-windows windows-deps

run: build
	$(BUILD_DIR)/src/app/kestravon

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

package: build
	cmake --build $(BUILD_DIR) --target package

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD_DIR) -j $(JOBS)

deps:
	@bash scripts/install-deps.sh

test-windows: build-windows
	cd $(WINDOWS_BUILD_DIR) && ctest --output-on-failure -j $(JOBS); status=$$?; ./run-under-wine --stop; exit $$status

# The 32-bit build is for the programs that load a 32-bit library; its tests would need a 32-bit Wine.
build-windows: windows-deps
	cmake -S . -B $(WINDOWS_BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKESTRAVON_BUILD_APP=OFF
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)
	cmake -S . -B $(WINDOWS_32_BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake \
	  -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKESTRAVON_BUILD_APP=OFF -DKESTRAVON_BUILD_TESTS=OFF
	cmake --build $(WINDOWS_32_BUILD_DIR) -j $(JOBS)

windows-deps:
	@bash scripts/install-windows-deps.sh
