# make run   installs what is missing, builds and starts the window.
# make test  installs what is missing, builds and runs every test.
# make bench installs what is missing, builds the benchmarks in their own folder and runs them;
#            BENCH_ARGS passes options such as --benchmark_filter=RC4.
BUILD_DIR ?= build
BENCH_DIR ?= build-bench
BENCH_ARGS ?=
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build bench deps

run: build
	$(BUILD_DIR)/src/app/kestravon

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)
	cmake --build $(BUILD_DIR) -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DKESTRAVON_BUILD_APP=OFF -DKESTRAVON_BUILD_TESTS=OFF -DKESTRAVON_BUILD_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS) --target kestravon_bench
	cd $(BENCH_DIR) && ./bench/kestravon_bench $(BENCH_ARGS)

deps:
	@bash scripts/install-deps.sh
