# Thin wrapper over the CMake presets.
JOBS ?= $(shell nproc)
ARGS ?=
FUZZ_SECONDS ?= 20

.PHONY: setup build run test bench asan clean fuzz crash-test soak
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

# Each fuzz target for FUZZ_SECONDS; the corpus grows in ~/.cache/velmora/fuzz.
fuzz: setup
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) scripts/fuzz

# The game killed at random moments while it plays; the store must survive every kill.
crash-test: build
	@scripts/crash-test

# One hour of headless autoplay: memory at start and end, and every warning or error line.
soak: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target velmora
	@scripts/soak

clean:
	rm -rf build
