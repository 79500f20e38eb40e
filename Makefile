BUILD ?= build
JOBS ?= $(shell nproc)
# BUILD_TYPE=Release (say) configures $(BUILD) with that CMake build type;
# without it the folder keeps the type it has (RelWithDebInfo when new).
BUILD_TYPE ?=

.PHONY: run test bench build deps format golden

# The demo, laid out afresh in $(BUILD)/demo-run; COMMAND=PAGE (say) picks the command word.
run: build
	bash tools/run-demo.sh $(BUILD) $(COMMAND)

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

build: deps
	cmake -S . -B $(BUILD) $(if $(BUILD_TYPE),-DCMAKE_BUILD_TYPE=$(BUILD_TYPE))
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@bash tools/install-deps.sh

format:
	find src tests tools -name '*.cpp' -o -name '*.hpp' | xargs clang-format -i

# Writes the golden screens in tests/golden anew from the program as it is;
# review the difference before committing it.
golden: build
	VLU_UPDATE_GOLDEN=1 ./$(BUILD)/bin/flow_tests --gtest_filter='GoldenScreens.*'
