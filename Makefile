# Two commands a newcomer needs: `make play` and `make test`. Both set the machine up first.
PRESET ?= release
BUILD_DIR := $(if $(filter release,$(PRESET)),build,build/$(PRESET))
WERROR ?= 0
CTEST_ARGS ?=

.PHONY: play test bench crash fuzz build configure bootstrap clean assets screenshots

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake --preset $(PRESET) -DVELMIRA_WERROR=$(if $(filter 1,$(WERROR)),ON,OFF) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR)

play: build
	@scripts/play $(BUILD_DIR)/bin/velmira

# The test presets carry the sanitizers' run-time options (the leak suppressions among them).
test: build
	@ctest --preset $(PRESET) -j$$(nproc) $(CTEST_ARGS)

bench: bootstrap
	@cmake --preset release -DVELMIRA_BUILD_BENCH=ON >/dev/null
	@cmake --build build
	@scripts/run-benchmarks build

# Renders every picture and sound from art/ into assets/ (the results are committed).
assets: configure
	@scripts/bootstrap --assets
	@cmake --build $(BUILD_DIR) --target velmira
	@scripts/build-assets

# The README's pictures of the main screens, from the headless driver, into docs/screenshots/.
screenshots: build
	@scripts/screenshots $(BUILD_DIR)/bin/velmira

# Kills a saving process 1,000 times at random moments and checks that nothing saved is lost.
crash: build
	@$(BUILD_DIR)/bin/velmira_crash --runs 1000

# Builds the libFuzzer targets (clang) in build/fuzz and runs each for FUZZ_SECONDS on its
# corpus under tests/fuzz/<target>/, printing executions and executions per second.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
fuzz: bootstrap
	@cmake --preset fuzz >/dev/null
	@cmake --build build/fuzz --target fuzz_targets
	@scripts/run-fuzz build/fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf build
