# Thin wrapper over CMake; see README.md.
JOBS ?= $(shell nproc)

FUZZ_SECONDS ?= 60

# make bench BESIDE=REVISION also prints REVISION's figures beside this tree's (scripts/bench-beside).
BESIDE ?=
BENCH_FILTER ?= .
BENCH_ROUNDS ?= 3

.PHONY: run build test bench fuzz deps clean

deps:
	@bash scripts/install-deps

build:
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCUBESHIFT_TESTS=OFF
	cmake --build build -j $(JOBS)

run: deps build
	./build/bin/cubeshift

test: deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCUBESHIFT_SANITIZE=ON
	cmake --build build-test -j $(JOBS)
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

clean:
	rm -rf build build-test build-bench build-fuzz
