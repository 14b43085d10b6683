# Thin wrapper over CMake; see README.md.
JOBS ?= $(shell nproc)

FUZZ_SECONDS ?= 60

# make bench BESIDE=REVISION also prints REVISION's figures beside this tree's (scripts/bench-beside).
BESIDE ?=
BENCH_FILTER ?= .
BENCH_ROUNDS ?= 3

.PHONY: run build test bench fuzz deps clean web web-serve web-test

WEB_PORT ?= 8080

deps:
	@bash scripts/install-deps

build:
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCUBESHIFT_TESTS=OFF
	cmake --build build -j $(JOBS)

run: deps build
	./build/bin/cubeshift

# The browser test runs where the browser build's packages are (CI installs them: .ci/run).
test: deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCUBESHIFT_SANITIZE=ON
	cmake --build build-test -j $(JOBS)
	@if command -v emcc >/dev/null && command -v chromium >/dev/null; then $(MAKE) --no-print-directory web-test ATLAS_BUILD=build-test; \
	else echo "make test: no emscripten or chromium (scripts/install-deps web installs them): the browser test is left out"; fi
	cd build-test && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCUBESHIFT_TESTS=OFF -DCUBESHIFT_BENCH=ON
	cmake --build build-bench -j $(JOBS) --target cubeshift_bench cubeshift
	./build-bench/bin/cubeshift_bench
	bash scripts/window-figures build-bench/bin/cubeshift
	$(if $(BESIDE),bash scripts/bench-beside $(BESIDE) '$(BENCH_FILTER)' $(BENCH_ROUNDS))

# Each fuzz target runs FUZZ_SECONDS seconds; inputs that crash land in build-fuzz/findings.
fuzz:
	@bash scripts/install-deps fuzz
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DCUBESHIFT_TESTS=OFF -DCUBESHIFT_FUZZ=ON -DCUBESHIFT_SANITIZE=ON
	cmake --build build-fuzz -j $(JOBS)
	bash scripts/run-fuzz build-fuzz $(FUZZ_SECONDS)

# The game as a web page in build-web/: index.html, cubeshift.js, cubeshift.wasm and cubeshift.data
# (the assets, fonts and pictures), built with Debian's emscripten alone. The pictures are
# rasterised first by the desktop build's cubeshift_picture_atlas, from ATLAS_BUILD (a Release
# build in build/ unless told; make test uses its own).
ATLAS_BUILD ?= build
web:
	@bash scripts/install-deps web
	@[ -f $(ATLAS_BUILD)/build.ninja ] || cmake -S . -B $(ATLAS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCUBESHIFT_TESTS=OFF
	cmake --build $(ATLAS_BUILD) -j $(JOBS) --target cubeshift_picture_atlas
	./$(ATLAS_BUILD)/bin/cubeshift_picture_atlas build-web/PictureAtlas
	emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DCUBESHIFT_PICTURE_ATLAS=$(CURDIR)/build-web/PictureAtlas
	cmake --build build-web -j $(JOBS)

web-serve: web
	node web/test/serve.mjs build-web $(WEB_PORT)

# Headless Chromium plays the page; its screenshots land in build-web/screenshots.
web-test: web
	cd web/test && npm ci --no-audit --no-fund --silent
	node web/test/browser-test.mjs build-web build-web/screenshots

clean:
	rm -rf build build-test build-bench build-fuzz build-web
