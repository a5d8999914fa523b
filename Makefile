# Thin wrapper over the CMake presets.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: setup build run test bench asan clean
setup:
	@scripts/setup

build: setup
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)

run: build
	./build/dev/velmora --assets assets $(ARGS)

test: build
	ctest --preset dev

asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

bench: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target velmora_bench
	./build/release/velmora_bench $(ARGS)

clean:
	rm -rf build
