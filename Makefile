# Two entry points: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release
# UNITY=ON compiles each target's sources in batches: on two cores a clean build takes a third less
# time, an edit recompiles its whole batch; on many cores the big batches serialise the build.
UNITY ?= OFF
CMAKE_FLAGS += -DCMAKE_UNITY_BUILD=$(UNITY)
CCACHE := $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
CMAKE_FLAGS += -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
endif

.PHONY: deps configure build run test test-asan soak kill-test bench fuzz e2e clean

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/skylane $(ARGS)

test: build
	@bash scripts/run-tests $(BUILD) $(JOBS)

# The whole suite under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, in its own build.
# -O1 with line tables only: sanitizer stacks stay readable and the build stays within the CI budget.
# A unity build on up to four cores: instrumenting the same inline code in every file is most of its
# compile time there.
ASAN_BUILD ?= build-asan
ASAN_UNITY ?= $(shell [ $(JOBS) -le 4 ] && echo ON || echo OFF)
ASAN_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
	-DSKYLANE_SANITIZE=ON -DSKYLANE_BENCHMARKS=OFF -DCMAKE_UNITY_BUILD=$(ASAN_UNITY) \
	$(filter -DCMAKE_CXX_COMPILER_LAUNCHER=%,$(CMAKE_FLAGS))
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) $(ASAN_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_init_order=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		bash scripts/run-tests $(ASAN_BUILD) $(JOBS)

# Not in CI. 500 autoplay races in one process on one profile: invariants on every race line and
# memory growth from race 50 (release build), then a shorter run under the sanitizers for leaks.
SOAK_RACES ?= 500
SOAK_LEAK_RACES ?= 20
soak: build
	@python3 scripts/soak.py $(BUILD)/skylane --races $(SOAK_RACES)
	@cmake -S . -B $(ASAN_BUILD) $(ASAN_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS) --target skylane
	@ASAN_OPTIONS=detect_leaks=1 python3 scripts/soak.py $(ASAN_BUILD)/skylane --races $(SOAK_LEAK_RACES) --from-race 5 --max-growth-kb 1000000

# Not in CI. SIGKILLs at random moments of multi-race runs on one profile, and inside the store's
# commits; every profile must open afterwards with every flushed value in it.
KILLS ?= 200
COMMIT_KILLS ?= 50
kill-test: build
	@python3 scripts/kill-test.py $(BUILD)/skylane --kills $(KILLS) --commit-kills $(COMMIT_KILLS)

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target bench

# Every tools/fuzz/*Fuzz.cpp target for FUZZ_SECONDS (default 600), FUZZ_PARALLEL at a time (4).
fuzz:
	@bash scripts/install-deps fuzz
	@bash scripts/fuzz

# Not in CI. Plays three races, the settings, the bonus video and the treasure game in a real X
# window with xdotool input; screenshots and logs in $(BUILD)/e2e/.
e2e: build
	@bash scripts/install-deps e2e
	@python3 scripts/e2e --game $(BUILD)/skylane --out $(BUILD)/e2e

clean:
	rm -rf $(BUILD)
