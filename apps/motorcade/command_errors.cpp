/*
 * Runs a command's body and turns record, session and store errors into one line on standard error
 * and an exit code, while other exceptions pass through to the caller, where main and the window
 * module report them as internal errors.
 */
#include "command_errors.h"

#include <iostream>

#include "engine/store/key_value_store.h"
#include "exit_codes.h"
#include "session/game_session.h"
#include "session/input_record.h"

namespace motorcade {

int WithCommandErrors(const std::string& command, const std::function<int()>& body) {
  const auto refuse = [&command](int code, const std::exception& e) {
    std::cerr << "motorcade " << command << ": " << e.what() << "\n";
    return code;
  };
  try {
    return body();
  } catch (const RecordError& e) {
    return refuse(kExitBadArguments, e);
  } catch (const SessionError& e) {
    return refuse(kExitBadContent, e);
  } catch (const StoreError& e) {
    return refuse(kExitBadContent, e);
  }
}

}  // namespace motorcade
