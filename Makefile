# The two commands of the README:
#   make play   install what is needed, build, build the demo game, play it
#   make test   install what is needed, build, run the whole test suite
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: play test setup build clean bench sanitize refs web

setup:
	bash scripts/setup

build: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/novel --game $(BUILD)/game

# The suite includes the web build's test: the demo played in headless
# Chromium must show and sound as on the desktop.
test: CMAKE_ARGS += -DNOVEL_WEB=ON
test: web
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The web build beside the desktop one: the libraries for the web built from
# Debian's sources (once; kept in $(BUILD)/web-deps), the engine for a page
# ($(BUILD)/web-engine) and the demo's web folder $(BUILD)/web, which any
# static web server serves (novel-tool web makes one for any game).
web: CMAKE_ARGS += -DNOVEL_WEB=ON
web: build
	JOBS=$(JOBS) bash scripts/web-build $(BUILD)

# Benchmarks (not part of the test suite): every bench/bench_*.cpp.
bench: build
	set -e; for b in $(BUILD)/bench_*; do $$b; done

# After a reviewed change of what the game shows: the end-to-end runs write
# their screenshots over the reference pictures in tests/e2e/ref/ (check them
# with git diff before committing).
refs: build
	NOVEL_UPDATE_REFS=1 $(BUILD)/novel_e2e

# The suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: setup
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNOVEL_SANITIZE=ON -DNOVEL_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
