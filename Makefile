# Two commands a newcomer needs: `make play` and `make test`. Both set the machine up first.
PRESET ?= release
BUILD_DIR := $(if $(filter release,$(PRESET)),build,build/$(PRESET))
WERROR ?= 0
CTEST_ARGS ?=

.PHONY: play test bench crash build configure bootstrap clean assets screenshots

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake --preset $(PRESET) -DVELMIRA_WERROR=$(if $(filter 1,$(WERROR)),ON,OFF) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR)

play: build
	@scripts/play $(BUILD_DIR)/bin/velmira

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j$$(nproc) $(CTEST_ARGS)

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

clean:
	rm -rf build
