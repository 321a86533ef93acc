# The two commands of the README: `make run` and `make test`.
# Both install what is missing first, then build.
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)

.PHONY: run test build deps bench fuzz screenshot clean package

deps:
	./scripts/install-deps.sh

# The settings of both builds are the presets of CMakePresets.json.
build: deps
	cmake --preset default -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/pixmint $(ARGS)

# All tests, then all of them again under AddressSanitizer and UBSan, then
# the tests of the helper thread under ThreadSanitizer.
test: build
	ctest --test-dir $(BUILD) --output-on-failure --timeout 900 -j $(JOBS)
	cmake --preset asan -B $(ASAN_BUILD)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure --timeout 900 -j $(JOBS)
	cmake --preset tsan -B $(TSAN_BUILD)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target thread_tests
	ctest --test-dir $(TSAN_BUILD) --output-on-failure --timeout 900 -j $(JOBS) -L threads

# The Debian package of the build, build/pixmint_<version>_<arch>.deb.
package: build
	cmake --build $(BUILD) --target package

bench: build
	./bench/run-all.sh $(BUILD)

# Screenshots of the window in English and German for the README.
screenshot: build
	./scripts/screenshot.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)

# A memory bomb is a find: no seed makes an allocation of 1 MiB, so one of
# more than 64 MiB stops the fuzzer, and so does a process grown past what
# the sanitizers, the seeds and such an allocation take together (see
# fuzz/README.md).
FUZZ_MALLOC_MB ?= 64
FUZZ_RSS_MB ?= 256
FUZZ_ASAN_OPTIONS ?= quarantine_size_mb=32
# FUZZ_JOBS=N fuzzes in N processes at once (libFuzzer's fork mode), for
# long runs on all cores; every find is kept and the run goes on.
FUZZ_JOBS ?= 0
FUZZ_FORK = $(if $(filter-out 0,$(FUZZ_JOBS)),-fork=$(FUZZ_JOBS) -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)

# Fuzzes the picture loaders and the icon listing for about a minute each;
# crashers land in tests/data/crashers/. Each fuzzer keeps its own corpus,
# seeded from the seed files and the crashers found so far.
FUZZ_BUILD ?= fuzz-build
FUZZ_SECONDS ?= 60
FUZZERS = load_picture_fuzzer list_icon_fuzzer svg_text_fuzzer list_animated_cursor_fuzzer
fuzz:
	./scripts/install-deps.sh --fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIXMINT_FUZZ=ON -DPIXMINT_BENCH=OFF
	cmake --build $(FUZZ_BUILD) --target $(FUZZERS) -j $(JOBS)
	mkdir -p tests/data/crashers
	for fuzzer in $(FUZZERS); do \
		mkdir -p $(FUZZ_BUILD)/corpus/$$fuzzer && \
		ASAN_OPTIONS=$(FUZZ_ASAN_OPTIONS) $(FUZZ_BUILD)/bin/$$fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
			-malloc_limit_mb=$(FUZZ_MALLOC_MB) -rss_limit_mb=$(FUZZ_RSS_MB) $(FUZZ_FORK) \
			-artifact_prefix=tests/data/crashers/$$fuzzer- $(FUZZ_BUILD)/corpus/$$fuzzer fuzz/seeds tests/data/crashers \
			|| exit 1; \
	done
