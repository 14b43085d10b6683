# Thin wrapper over CMake; see README.md.
JOBS ?= $(shell nproc)

.PHONY: run build test bench deps clean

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

clean:
	rm -rf build build-test build-bench
