# The user's commands. Each installs what is missing first (scripts/install-deps).
#   make run     build and start the designer (needs no test packages)
#   make test    build everything and run every test (normal and sanitized builds), build the
#                whole tree with clang too, and run the aarch64 and browser legs
#   make package build the Debian package and print its path
#   make bench   build and run the benchmarks
#   make fuzz    build the libFuzzer targets and run each for FUZZ_SECONDS (60 by default)
#   make web     build the designer's page and biquad-cli for node (WebAssembly) into build-web/
#   make web-test  the browser build against the native one (make test runs it too)
#   make cross ARCH=aarch64|i386|riscv64|mingw
#                build filter, export, cli and their tests with Debian's cross compiler into
#                build-cross-ARCH and run the tests under qemu-user (wine for mingw)
BUILD ?= build
ASAN_BUILD ?= build-asan
CLANG_BUILD ?= build-clang
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARCH ?= aarch64
CROSS_BUILD ?= build-cross-$(ARCH)

# The build that runs, is tested, is packaged and is measured: -O2 as RelWithDebInfo sets it, with
# Debian's hardening flags (cmake/DebianHardening.cmake); the core at -O3 in it
# (cmake/CoreOptimisation.cmake). `make bench` configures its own tree with the same settings.
SHIPPED_BUILD = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBIQUAD_HARDENING=ON
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja $(SHIPPED_BUILD) $(CMAKE_FLAGS)

.PHONY: all deps test-deps build run test test-normal test-asan test-clang test-cross-aarch64 cross \
        package bench fuzz web web-test clean

all: build

deps:
	@scripts/install-deps

test-deps:
	@scripts/install-deps test

# A plain build takes the tests when GoogleTest is there; the test targets make them required.
$(BUILD)/build.ninja: | deps
	$(CONFIGURE)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/biquad-designer

test-normal: test-deps
	$(CONFIGURE) -DBIQUAD_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/build.ninja: | test-deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
	  -DBIQUAD_SANITIZE=ON -DBIQUAD_TESTS=ON $(CMAKE_FLAGS)

test-asan: test-deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# clang's build of the whole tree, tests included, where a warning in the program's own code fails
# the build (-Wsign-conversion among them; warnings in tests/ and fuzz/ are only shown). It
# optimises as the shipped build does but without debug information, which takes most of the time
# of a build, and runs only the tests that hold the bits to the GCC build's: the filter suite, the
# references and the digest.
test-clang: test-deps
	CXX=clang++ cmake -S . -B $(CLANG_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DBIQUAD_TESTS=ON \
	  -DBIQUAD_WARNINGS_AS_ERRORS=ON $(CMAKE_FLAGS)
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	ctest --test-dir $(CLANG_BUILD) --output-on-failure -j $(JOBS) -L same-bits
	ctest --test-dir $(CLANG_BUILD) --output-on-failure -j $(JOBS) -R '^(SoftExtended\.)?Reference\.'

# One after the other, so the builds do not compete for the cores.
test:
	$(MAKE) --no-print-directory test-normal
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory test-clang
	$(MAKE) --no-print-directory test-cross-aarch64
	$(MAKE) --no-print-directory web-test

cross:
	@scripts/install-deps cross-$(ARCH)
	cmake -S . -B $(CROSS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-$(if $(filter mingw,$(ARCH)),mingw-w64,$(ARCH)).cmake \
	  -DBIQUAD_WITH_GUI=OFF -DBIQUAD_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(CROSS_BUILD) -j $(JOBS)
	ctest --test-dir $(CROSS_BUILD) --output-on-failure -j $(JOBS) $(CROSS_CTEST_FLAGS)

# The aarch64 build's whole suite under qemu-user: the filter suite, the references, the CLI tests
# and the digest of the 200,000 generated designs must give the x86-64 build's bits, or make test
# fails (the digest takes qemu about a minute and a half).
test-cross-aarch64:
	$(MAKE) --no-print-directory cross ARCH=aarch64

# The package of the normal build, stripped; its dependencies come from dpkg-shlibdeps.
package: build
	@scripts/install-deps package
	rm -f $(BUILD)/package/*.deb
	cd $(BUILD) && cpack -G DEB
	@echo "make package: $$(ls $(abspath $(BUILD))/package/*.deb)"

# The benchmarks measure the shipped build's flags, in a tree of their own so that they leave the
# build that `make run` starts as it is.
bench:
	@scripts/install-deps bench
	cmake -S . -B build-bench -G Ninja $(SHIPPED_BUILD) -DBIQUAD_BENCH=ON $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	bench/run build-bench

# The fuzz build is clang's own tree: the core and the targets instrumented for libFuzzer, ASan, UBSan.
fuzz:
	@scripts/install-deps fuzz
	@[ -f $(FUZZ_BUILD)/build.ninja ] || CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBIQUAD_WITH_GUI=OFF -DBIQUAD_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) --target fuzz_targets -j $(JOBS)
	fuzz/run $(FUZZ_BUILD)/fuzz $(FUZZ_SECONDS)

# The page and the node biquad-cli, compiled with Emscripten; the last line names the page's folder.
WEB_BUILD ?= build-web
web:
	@web/build $(WEB_BUILD)

# Against the native biquad-cli of the normal build (and its window, offscreen); DESIGNS=FILE
# compares the node biquad-cli on another set of designs.
web-test: test-deps
	@scripts/install-deps web
	@[ -f $(BUILD)/build.ninja ] || $(CONFIGURE)
	cmake --build $(BUILD) --target biquad-cli -j $(JOBS)
	JOBS=$(JOBS) tests/web/run-tests $(BUILD)/cli/biquad-cli $(WEB_BUILD) $(DESIGNS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(CLANG_BUILD) build-bench $(FUZZ_BUILD) fuzz-out $(WEB_BUILD) build-cross-*
