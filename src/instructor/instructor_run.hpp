#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "apphost/hot_key_handler.hpp"
#include "instructor/instructor_core.hpp"
#include "records/config_record.hpp"

namespace vantorel::vli {

// What the hot keys do under run, made for the Instructor it hosts with
// (whose record its server may change meanwhile), its configuration and
// the schema file it serves (absolute).
// Empty: the hot keys are taken and do nothing.
using HotKeysFactory = std::function<std::unique_ptr<apphost::HotKeyHandler>(
    InstructorCore& core, const vantorel::records::ConfigRecord& config,
    const std::string& schema_path)>;

// Makes the Instructor resident for `schema_path` as a start does (the same
// checks, lock and socket), but in the foreground: it serves the socket
// while it hosts `command` in the user's terminal, and stops when the
// command ends. Answers the command's status as a shell gives it; a signal
// that ends the host ends the command too, and then the host by it.
int RunWithInstructor(const std::string& schema_path, const std::vector<std::string>& command,
                      const std::string& runtime_folder, std::ostream& err,
                      const HotKeysFactory& hot_keys_for = {});

}  // namespace vantorel::vli
