#pragma once

#include <functional>
#include <map>
#include <span>
#include <utility>

#include "instructor/in_process_instructor.hpp"
#include "instructor/schema.hpp"
#include "records/comm_record.hpp"

namespace vantorel::test {

// The Instructor, with something a test wants done just before a chosen
// call of its user procedure (1 for the first, made at start-up).
class ScriptedInstructor : public vli::InProcessInstructor {
 public:
  ScriptedInstructor(const vli::Schema& schema, bool unlocked)
      : InProcessInstructor(schema, unlocked) {}

  void BeforeUserCall(int n, std::function<void(ScriptedInstructor&)> action) {
    actions_[n] = std::move(action);
  }
  uint16_t CallUser(uint16_t id,
                    std::span<uint8_t, vantorel::records::kCommRecordLength> record) override {
    if (const auto action = actions_.find(++user_calls_); action != actions_.end()) {
      action->second(*this);
    }
    return InProcessInstructor::CallUser(id, record);
  }

 private:
  std::map<int, std::function<void(ScriptedInstructor&)>> actions_;
  int user_calls_ = 0;
};

}  // namespace vantorel::test
