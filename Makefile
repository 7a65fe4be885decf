# slammed: `make run` to play, `make test` to run every test, `make bench` for the figures,
# `make fuzz` to fuzz scene files, templates and scripts (FUZZ_SECONDS each, default 60).
# Each installs what it needs first (tools/install-deps.sh), then configures and builds.

BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: run test bench build deps asan fuzz clean

deps:
	@bash tools/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash tools/run.sh $(BUILD)/slammed

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The window frames need an X display: a virtual one when there is none.
bench: build
	@bash tools/install-deps.sh --bench
	@if [ -n "$$DISPLAY" ]; then $(BUILD)/slammed_bench; \
	else xvfb-run -a -s "-screen 0 1920x1080x24" $(BUILD)/slammed_bench; fi

# The tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@cd build-asan && ctest --output-on-failure -j $(JOBS)

# libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer, on clang; see fuzz/run.sh.
fuzz:
	@bash tools/install-deps.sh --fuzz
	@CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DSLAMMED_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target scene_fuzzer template_fuzzer script_fuzzer image_fuzzer
	@bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) build-asan $(FUZZ_BUILD)
