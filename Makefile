# The two commands that matter: `make run` and `make test`. Everything else is CMake's.
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
DIR     ?= run
PREFIX  ?= /usr/local
DEBUG   := build/debug
RELEASE := build/release
FUZZDIR := build/fuzz
FUZZ_SECONDS ?= 60

.PHONY: all run test install bench fuzz clean

all: test

run:
	@scripts/install-deps.sh run
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DZEBVORA_TESTS=OFF -DZEBVORA_BENCH=OFF
	cmake --build $(RELEASE) -j $(JOBS) --target zebvora
	mkdir -p "$(DIR)"
	cd "$(DIR)" && exec "$(CURDIR)/$(RELEASE)/src/zebvora"

test:
	@scripts/install-deps.sh test
	cmake -S . -B $(DEBUG) -DCMAKE_BUILD_TYPE=Debug -DZEBVORA_SANITIZE=ON -DZEBVORA_WERROR=ON
	cmake --build $(DEBUG) -j $(JOBS)
	cd $(DEBUG) && ctest --output-on-failure -j $(JOBS)

install:
	@scripts/install-deps.sh run
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DZEBVORA_TESTS=OFF -DZEBVORA_BENCH=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(RELEASE) -j $(JOBS)
	cmake --install $(RELEASE)

bench:
	@scripts/install-deps.sh bench
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DZEBVORA_TESTS=OFF
	cmake --build build/bench -j $(JOBS)
	bench/run-all.sh build/bench

fuzz:
	@scripts/install-deps.sh fuzz
	CXX=clang++ cmake -S . -B $(FUZZDIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEBVORA_FUZZ=ON -DZEBVORA_TESTS=OFF -DZEBVORA_BENCH=OFF
	cmake --build $(FUZZDIR) -j $(JOBS)
	fuzz/run-all.sh $(FUZZDIR) $(FUZZ_SECONDS)

clean:
	rm -rf build
