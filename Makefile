# make run   installs what is missing, builds and starts the window.
# make test  installs what is missing, builds and runs every test.
# make package  builds the Debian package into $(BUILD_DIR)/.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build deps package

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
