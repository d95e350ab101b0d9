# make run   builds and starts the game
# make test  builds and runs every test (SANITIZE=1 for ASan + UBSan)
# make fuzz  builds the clang ASan + UBSan build (fuzz targets, tests, tools) and runs every fuzz target for FUZZ_SECONDS
# make fuzz-test  the tests on that build
# make soak  random input on every shipped level on that build, SOAK_FRAMES frames
# make kill-test  SIGKILL a saving game KILLS times; the record must load after each
# make install  installs the game under PREFIX (default /usr/local); DESTDIR works as usual
# make deb  builds the Debian package in build-deb/ and checks it with lintian
# make solutions  plan and record every level's solution script with the motion planner
#                 (LEVEL="PACK/levelN" for one; PLAN_TIME seconds per level, default 300)
# make bench  builds the rig benchmark optimised (Release, in build-release) and runs it over
#             every shipped level: the game's frame against the bare Box2D world's
SANITIZE ?= 0
# DEBUG_INFO=0 builds the same code without debug information (CI, where nobody debugs: a
# clean build takes a third less time, and the code and so the physics stay bit for bit the same).
DEBUG_INFO ?= 1
ifeq ($(SANITIZE),1)
BUILD_DIR ?= build-sanitize
CMAKE_FLAGS += -DVARNOCK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
else
BUILD_DIR ?= build
ifeq ($(DEBUG_INFO),0)
CMAKE_FLAGS += '-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG'
endif
endif
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_CXX ?= clang++-14
FUZZ_CC ?= clang-14
SOAK_FRAMES ?= 200000
SOAK_JOBS ?= 2
KILLS ?= 1000
PREFIX ?= /usr/local
DEB_DIR ?= build-deb
BENCH_DIR ?= build-release

LEVEL ?=
PLAN_TIME ?= 300

.PHONY: all deps configure build run test clean solutions fuzz-build fuzz fuzz-test soak kill-test install deb bench

all: build

deps:
	@bash scripts/install-deps

$(BUILD_DIR)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/varnock $(ARGS)

test: build
	cd $(BUILD_DIR) && SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

solutions: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target autopilot
	./$(BUILD_DIR)/tools/autopilot --plan-time $(PLAN_TIME) $(if $(LEVEL),"$(LEVEL)")

# -O1 with line tables only: the instrumented build compiles about twice as fast as with full
# debug information, and its reports still name every file and line.
$(FUZZ_DIR)/build.ninja: CMakeLists.txt | deps
	CC=$(FUZZ_CC) CXX=$(FUZZ_CXX) cmake -S . -B $(FUZZ_DIR) -G Ninja -DVARNOCK_FUZZ=ON \
	  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -gline-tables-only"

fuzz-build: deps $(FUZZ_DIR)/build.ninja
	cmake --build $(FUZZ_DIR) -j $(JOBS)

fuzz: fuzz-build
	bash scripts/fuzz $(FUZZ_DIR) $(FUZZ_SECONDS)

fuzz-test: fuzz-build
	cd $(FUZZ_DIR) && SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

soak: fuzz-build
	bash scripts/soak $(FUZZ_DIR) $(SOAK_FRAMES) $(SOAK_JOBS)

kill-test: build
	./$(BUILD_DIR)/tools/save_kill --kills $(KILLS)

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# A release build without tests, for /usr (the program in /usr/games, as Debian keeps games),
# packed by CPack; then lintian (scripts/check-deb).
deb: deps
	cmake -S . -B $(DEB_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOCK_BUILD_TESTS=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DVARNOCK_RESOURCE_DIR=/usr/share/varnock
	cmake --build $(DEB_DIR) -j $(JOBS)
	rm -f $(DEB_DIR)/varnock_*.deb
	cd $(DEB_DIR) && cpack -G DEB
	bash scripts/check-deb $(DEB_DIR)/varnock_*.deb

$(BENCH_DIR)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release

bench: deps $(BENCH_DIR)/build.ninja
	cmake --build $(BENCH_DIR) -j $(JOBS) --target rig_bench
	cd $(BENCH_DIR) && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy ./bench/rig_bench --benchmark_filter=ShippedLevel

clean:
	rm -rf build build-sanitize $(FUZZ_DIR) $(DEB_DIR) $(BENCH_DIR)
