#pragma once

#include <functional>
#include <string>

namespace motorcade {

// Runs a command's `body` and returns its exit code. The errors every command shares end it with
// their own code and one line "motorcade <command>: <message>" on standard error: an input record
// that cannot be read (2); content, a data folder or a store that cannot be used (3).
int WithCommandErrors(const std::string& command, const std::function<int()>& body);

}  // namespace motorcade
