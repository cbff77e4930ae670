# Quick start: `make demo` posterizes the bundled sample, `make test` runs the suite.
# Both install what is missing (scripts/setup.sh) and build first.
BUILD ?= build
JOBS ?= $(shell nproc)
CODECS ?= $(shell bash scripts/codecs.sh --prefix)
CMAKE_FLAGS = -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-mingw.cmake -DCMAKE_BUILD_TYPE=Release \
  -DPOSTER_CODECS=$(CODECS)

.PHONY: all setup configure build test demo bench bench-fxhost screenshot dist fuzz clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

test: build
	@bash scripts/run-tests.sh $(BUILD)

demo: build
	@bash scripts/demo.sh $(BUILD)

bench: build
	@bash scripts/bench.sh $(BUILD)

# fxhost against libvips and ImageMagick on 24-megapixel files (installs them if missing).
bench-fxhost: build
	@bash scripts/fxhost-bench.sh $(BUILD)

screenshot: build
	@bash scripts/screenshot.sh $(BUILD)

# dist/poster-VERSION.zip: the release package (scripts/dist.sh).
dist: build
	@cmake --build $(BUILD) --target dist -- --no-print-directory

# The fuzz targets (fuzz/), built natively with clang and run FUZZ_SECONDS each
# (scripts/fuzz.sh); not part of test.
FUZZ_SECONDS ?= 60
fuzz:
	@FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/fuzz.sh $(BUILD)

clean:
	rm -rf $(BUILD)
