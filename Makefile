# The two everyday commands: `make run` and `make test`. Each installs what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
COVERAGE_BUILD ?= build-coverage
FUZZ_SECONDS ?= 180
# make test replays the fuzz target: its seeds, then inputs mutated from them with a fixed
# seed, FUZZ_RUNS inputs in all.
FUZZ_RUNS ?= 3000
# Labels of tests that make test leaves out, as a CTest regular expression: for instance
# SKIP_LABELS=slow while working; empty (every test, as CI runs them) unless given.
SKIP_LABELS ?=
WINDOWS_BUILD ?= build-windows
# WINDOWS_UI=OFF leaves the window out of the Windows build: the conversion library, its
# tests and the benchmark alone.
WINDOWS_UI ?= ON
JOBS       ?= $(shell nproc)
RELEASE_BUILD ?= build-release
# The everyday build: with the tests and the benchmarks.
BUILD_OPTIONS = -DCMAKE_BUILD_TYPE=Debug -DPELLAM_BUILD_BENCH=ON
PREFIX     ?= /usr/local

# Configures build folder $(1) with Ninja and the options $(2), warnings as errors, cmake
# running with the environment variables $(3). A folder that another generator made cannot
# switch: its cache goes first, and CMake starts afresh.
define configure
	@if [ -f $(1)/CMakeCache.txt ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' $(1)/CMakeCache.txt; then \
	  echo "$(1) was made by another generator: configuring it afresh for Ninja"; \
	  rm -rf $(1)/CMakeCache.txt $(1)/CMakeFiles; \
	fi
	$(3) cmake -S . -B $(1) -G Ninja -DPELLAM_WERROR=ON $(2)
endef

.PHONY: all deps build build-run run check lint release-build install package check-reproducible test test-asan test-tsan bench fuzz-build test-fuzz fuzz coverage clean deps-windows windows-build windows test-windows bench-windows run-windows

all: build

deps:
	@scripts/install-deps.sh

build: deps
	$(call configure,$(BUILD),$(BUILD_OPTIONS))
	cmake --build $(BUILD) -j $(JOBS)

# What make run needs, and nothing else: the program and its folder with the sample.
build-run: deps
	$(call configure,$(BUILD),$(BUILD_OPTIONS))
	cmake --build $(BUILD) -j $(JOBS) --target pellam pellam_run_folder

# The window starts in a folder of its own, $(BUILD)/run, which holds sample.fx.
run: build-run
	@cd $(BUILD)/run && $(CURDIR)/scripts/run-window.sh $(CURDIR)/$(BUILD)/ui/qt/pellam

# The release build that users get, from "make install" and "make package": optimised, with
# Debian's hardening flags (all of them, binding at load time included).
hardening = $(shell DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get $(1))
release-build: deps
	$(call configure,$(RELEASE_BUILD),-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  "-DCMAKE_CXX_FLAGS=$(call hardening,CPPFLAGS) $(call hardening,CXXFLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$(call hardening,LDFLAGS)")
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

# Stripped, into PREFIX.
install: release-build
	cmake --install $(RELEASE_BUILD) --prefix $(PREFIX) --strip

# The Debian package, $(RELEASE_BUILD)/pellam_VERSION_amd64.deb, checked by lintian. Two
# builds of one commit give the same bytes (make check-reproducible).
package: release-build
	packaging/debian/make_package.sh $(RELEASE_BUILD)
	packaging/debian/lint.sh $(RELEASE_BUILD)/pellam_*_amd64.deb

# Each package built twice from this tree, in other folders, at other times, by other users,
# under other locales, time zones and umasks, and compared byte for byte: the Debian package,
# then the Windows zip and MSI (about a minute each; packaging/README.md). make test and
# make test-windows run the same checks as tests of their own.
check-reproducible: deps deps-windows
	scripts/check-reproducible.sh deb $(BUILD)/reproducible/deb $(JOBS)
	scripts/check-reproducible.sh windows $(BUILD)/reproducible/windows $(JOBS)

# The inner loop: the plain build, and its tests but those that are slow, need root, a
# display, Wine or a package.
check: build
	@scripts/run-ctest.sh $(BUILD) -j $(JOBS) -LE 'slow|root|display|wine|package'

# The style gate: clang-format's check of every source (.clang-format), and clang-tidy over
# the sources of both builds, the Windows build's as its compiler sees them (.clang-tidy
# says which checks, and why some are left out).
lint: build windows-build
	@JOBS=$(JOBS) scripts/lint.sh $(BUILD) $(WINDOWS_BUILD)

# Every test: the plain build's first, then under the sanitizers, then the fuzz replay,
# then the style gate.
# Each test prints one line; a failing one prints its output in full.
test: build
	@scripts/run-ctest.sh $(BUILD) -j $(JOBS) $(if $(SKIP_LABELS),-LE '$(SKIP_LABELS)')
	@$(MAKE) --no-print-directory test-asan test-tsan test-fuzz lint

# The tests again under AddressSanitizer and UBSan: the conversion library's, the window
# rules', and the Qt suites that run offscreen; not those that need a real display.
test-asan: deps
	$(call configure,$(ASAN_BUILD),-DCMAKE_BUILD_TYPE=Debug -DPELLAM_SANITIZE=ON)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	@scripts/run-ctest.sh $(ASAN_BUILD) -j $(JOBS) -LE '$(if $(SKIP_LABELS),display|$(SKIP_LABELS),display)'

# The jobs' suites under ThreadSanitizer, fifty times over while every core is kept busy:
# what could go wrong between jobs depends on which runs first, and a busy machine
# interleaves them as a quiet one never does.
test-tsan: deps
	$(call configure,$(TSAN_BUILD),-DCMAKE_BUILD_TYPE=Debug -DPELLAM_TSAN=ON -DPELLAM_BUILD_UI=OFF)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target resource_list_jobs_test resource_list_jobs_posix_test
	@PELLAM_QUIET_PASSES=1 scripts/with-busy-cores.sh \
	  scripts/run-ctest.sh $(TSAN_BUILD) -j 2 -R '^[A-Za-z/]*Jobs' --repeat until-fail:50

# The fuzz target over resource files (clang's libFuzzer, ASan and UBSan): make test
# replays it, make fuzz searches for FUZZ_SECONDS and keeps what it finds.
fuzz-build: deps
	$(call configure,$(FUZZ_BUILD),-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLAM_FUZZ=ON -DPELLAM_BUILD_UI=OFF -DBUILD_TESTING=OFF)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

test-fuzz: fuzz-build
	@scripts/run-fuzz.sh $(FUZZ_BUILD) replay $(FUZZ_RUNS)

fuzz: fuzz-build
	@scripts/run-fuzz.sh $(FUZZ_BUILD) search $(FUZZ_SECONDS)

# How much of conversion/ the fuzz replay (FUZZ_RUNS inputs, as make test-fuzz) and the
# conversion library's tests run: clang's source-based coverage, in $(COVERAGE_BUILD), with
# llvm-cov's line and branch figures for each file. Not part of make test.
coverage:
	@scripts/install-deps.sh coverage
	@JOBS=$(JOBS) scripts/coverage.sh $(COVERAGE_BUILD) $(FUZZ_RUNS)

bench: deps
	$(call configure,$(BENCH_BUILD),-DCMAKE_BUILD_TYPE=Release -DPELLAM_BUILD_BENCH=ON -DBUILD_TESTING=OFF -DPELLAM_BUILD_UI=OFF)
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/bench/conversion_bench

# Windows: a 64-bit build cross-compiled with mingw-w64; its programs run under Wine, in a
# prefix of the build folder's own (scripts/wine-prefix.sh).
deps-windows:
	@scripts/install-deps.sh windows

# The toolchain file goes in through the environment, which CMake reads only when it
# configures a folder for the first time, as it reads the toolchain: given as
# -DCMAKE_TOOLCHAIN_FILE, every later configure would warn that the variable is unused.
windows-build: deps-windows
	$(call configure,$(WINDOWS_BUILD),-DCMAKE_BUILD_TYPE=Release -DPELLAM_BUILD_UI=$(WINDOWS_UI),CMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The Windows program for users: $(WINDOWS_BUILD)/dist/pellam.exe,
# $(WINDOWS_BUILD)/dist/pellam-VERSION-win64.zip, the program with a short read-me, and
# $(WINDOWS_BUILD)/dist/pellam-VERSION-x64.msi, the installer.
windows: windows-build
	cmake --build $(WINDOWS_BUILD) --target windows_dist windows_msi
	@ls -1 $(WINDOWS_BUILD)/dist/pellam.exe $(WINDOWS_BUILD)/dist/pellam-*-win64.zip $(WINDOWS_BUILD)/dist/pellam-*-x64.msi

test-windows: windows-build
	@scripts/wine-tests.sh $(WINDOWS_BUILD) -j $(JOBS)

# The Windows window under Wine, in the build folder's prefix (Japanese locale and fonts),
# started as make run starts the Qt window: in a folder of its own, $(WINDOWS_BUILD)/run,
# which holds sample.fx.
run-windows: windows
	cmake --build $(WINDOWS_BUILD) --target pellam_run_folder
	@cd $(WINDOWS_BUILD)/run && $(CURDIR)/scripts/wine-run.sh $(CURDIR)/$(WINDOWS_BUILD) $(CURDIR)/$(WINDOWS_BUILD)/dist/pellam.exe

bench-windows: windows-build
	scripts/wine-run.sh $(WINDOWS_BUILD) $(WINDOWS_BUILD)/bench/conversion_bench.exe

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(BENCH_BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD) $(COVERAGE_BUILD) $(WINDOWS_BUILD)
