# Thin wrapper over the CMake presets.
JOBS ?= $(shell nproc)
ARGS ?=
# CI sets VELMORA_WERROR=ON in the environment; a local build only warns.
VELMORA_WERROR ?= OFF
CONFIGURE = cmake -DVELMORA_WERROR=$(VELMORA_WERROR) --preset

FUZZ_SECONDS ?= 20

.PHONY: setup build run test bench asan web web-test web-fps web-trace clean fuzz crash-test soak
setup:
	@scripts/setup

build: setup
	@$(CONFIGURE) dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)

# In a window; without a display, the first level played headless into pictures (scripts/run says where).
run: build
	@scripts/run $(ARGS)

test: build
	ctest --preset dev -j $(JOBS)

# clang 19 with AddressSanitizer and UndefinedBehaviorSanitizer: the clang build, the sanitizer suite and the
# fuzz targets' objects in one.
asan: setup
	@$(CONFIGURE) asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: setup
	@$(CONFIGURE) release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target velmora_bench
	./build/release/velmora_bench $(ARGS)

# Each fuzz target for FUZZ_SECONDS; the corpus grows in ~/.cache/velmora/fuzz.
fuzz: setup
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) scripts/fuzz

# The game killed at random moments while it plays and shops; the store must survive every kill with no purchase half done.
crash-test: build
	@scripts/crash-test

# One hour of headless autoplay: memory at start and end, and every warning or error line.
soak: setup
	@$(CONFIGURE) release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target velmora
	@scripts/soak

# The browser page in build/web (scripts/setup-web builds its libraries once, outside the clone).
web:
	@scripts/setup-web
	@$(CONFIGURE) web >/dev/null
	@cmake --build --preset web -j $(JOBS)

# The page played in the system's headless browser.
web-test: web
	node --test web/test/page.test.mjs

# The page's frame rate on a phone-sized canvas in the headless browser (prints it, no threshold).
web-fps: web
	node web/test/fps.mjs

# A few seconds of the page traced in the headless browser: where a frame's time goes, thread by thread.
web-trace: web
	node web/test/trace.mjs

clean:
	rm -rf build
