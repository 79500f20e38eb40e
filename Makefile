BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test bench build deps format

run: build
	./$(BUILD)/bin/VLU.EXE

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@bash tools/install-deps.sh bench
	./$(BUILD)/bin/vpc_bench
	./$(BUILD)/bin/terminal_bench

build: deps
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@bash tools/install-deps.sh

format:
	find src tests tools -name '*.cpp' -o -name '*.hpp' | xargs clang-format -i
