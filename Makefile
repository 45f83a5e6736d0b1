# make test   installs what is missing, builds with the sanitizers and runs every test
# make demo   runs the sample application headless, writing its screens to demo-out/
# make bench  builds optimised without sanitizers and runs the benchmarks
# make run    runs the sample application in a window on the desktop
BUILD ?= build
BENCH_BUILD ?= build-release
JOBS ?= $(shell nproc)
# ccache, where installed, lets several checkouts share one compiler cache.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps configure build test demo run bench clean

all: build

deps:
	@./tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Debug -DTBX_SANITIZE=ON $(LAUNCHER) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

demo: build
	@mkdir -p demo-out
	@TBX_HEADLESS=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 TBX_SCREEN_DIR=$(CURDIR)/demo-out TBX_PICT_DIR=$(wildcard $(CURDIR)/../shared/fixtures/pict) $(BUILD)/examples/sampler/sampler
	@echo "demo: screens written to demo-out/"

# The display is used whenever the desktop has one; any other application
# runs the same way: tools/run-on-display PROGRAM [ARGS].
run: build
	@mkdir -p demo-out
	@TBX_SCREEN_DIR=$(CURDIR)/demo-out ./tools/run-on-display $(BUILD)/examples/sampler/sampler

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DTBX_SANITIZE=OFF $(LAUNCHER) >/dev/null
	@cmake --build $(BENCH_BUILD) -j$(JOBS)
	@for b in $(BENCH_BUILD)/bench/*_bench; do echo "== $$b"; $$b $(BENCH_ARGS) || exit 1; done

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) demo-out
