BUILD ?= build
JOBS ?= $(shell nproc)
# BUILD_TYPE=Release (say) configures $(BUILD) with that CMake build type;
# without it the folder keeps the type it has (RelWithDebInfo when new).
# PREFIX=/usr (say) configures the folder to install there; DESTDIR puts the
# install under a scratch root. V=1 shows the tools' whole output.
BUILD_TYPE ?=
PREFIX ?=
DESTDIR ?=
export BUILD_TYPE PREFIX V

# What `make run` and `make install` need: the two programs, vlfile and the
# demo; a folder they make has no tests (nor GoogleTest and Google Benchmark)
# until `make test` or `make build` adds them.
PROGRAMS := vlu_exe vli_exe vlfile demo_files
PROGRAMS_SAID := VLU.EXE, VLI.EXE, vlfile and the demo

.PHONY: all build run test bench deps format golden install uninstall package

all: build

# Everything, the tests and benchmarks with it.
build:
	@TESTS=on bash tools/build.sh $(BUILD) $(JOBS)

# The demo, laid out afresh in $(BUILD)/demo-run; COMMAND=PAGE (say) picks the command word.
run:
	@TESTS=off WHAT="$(PROGRAMS_SAID)" bash tools/build.sh $(BUILD) $(JOBS) $(PROGRAMS)
	@bash tools/run-demo.sh $(BUILD) $(COMMAND)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@bash tools/install-deps.sh bench
	./$(BUILD)/bin/vpc_bench
	./$(BUILD)/bin/instructor_bench
	./$(BUILD)/bin/popup_bench
	./$(BUILD)/bin/terminal_bench
	./$(BUILD)/bin/title_frames_bench
	./$(BUILD)/bin/screen_bytes_bench
	./$(BUILD)/bin/renderer_bench
	./$(BUILD)/bin/hosted_frame_bench
	./$(BUILD)/bin/run_bench

# Stripped copies, each stamped with its configuration record again.
install:
	@TESTS=off WHAT="$(PROGRAMS_SAID)" bash tools/build.sh $(BUILD) $(JOBS) $(PROGRAMS)
	@echo "Installing under $(DESTDIR)$$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' $(BUILD)/CMakeCache.txt)"
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --strip > $(BUILD)/install.log || \
	  { cat $(BUILD)/install.log >&2; exit 1; }

# Every file the last install from $(BUILD) wrote (give the same DESTDIR).
uninstall:
	@DESTDIR="$(DESTDIR)" bash tools/uninstall.sh $(BUILD)/install_manifest.txt

# The Debian package, from a Release build of its own without the tests.
package:
	@CMAKE_ARGS="-DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr" BUILD_TYPE=Release \
	  bash tools/build.sh $(BUILD)-package $(JOBS)
	@cd $(BUILD)-package && cpack > cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
	@ls $(BUILD)-package/*.deb

deps:
	@bash tools/install-deps.sh

format:
	find src tests tools -name '*.cpp' -o -name '*.hpp' | xargs clang-format -i

# Writes the golden screens in tests/golden anew from the program as it is;
# review the difference before committing it.
golden: build
	VLU_UPDATE_GOLDEN=1 ./$(BUILD)/bin/flow_tests --gtest_filter='GoldenScreens.*'
