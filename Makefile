# Thin wrapper over the CMake presets.
JOBS ?= $(shell nproc)
ARGS ?=
# CI sets VELMORA_WERROR=ON in the environment; a local build only warns.
VELMORA_WERROR ?= OFF
CONFIGURE = cmake -DVELMORA_WERROR=$(VELMORA_WERROR) --preset

.PHONY: setup build run test bench asan clang web web-test clean
setup:
	@scripts/setup

build: setup
	@$(CONFIGURE) dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)

run: build
	./build/dev/velmora --assets assets $(ARGS)

test: build
	ctest --preset dev

asan: setup
	@$(CONFIGURE) asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

clang: setup
	@$(CONFIGURE) clang >/dev/null
	@cmake --build --preset clang -j $(JOBS)
	ctest --preset clang

bench: setup
	@$(CONFIGURE) release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target velmora_bench
	./build/release/velmora_bench $(ARGS)

# The browser page in build/web (scripts/setup-web builds its libraries once, outside the clone).
web:
	@scripts/setup-web
	@$(CONFIGURE) web >/dev/null
	@cmake --build --preset web -j $(JOBS)

# The page played in the system's headless browser.
web-test: web
	node --test web/test/page.test.mjs

clean:
	rm -rf build
