#pragma once

// The coroutine support of the standard library under the names the engine uses: <coroutine>
// where the library has it, its earlier <experimental/coroutine> otherwise (the browser build's
// library has only that one).
#if __has_include(<coroutine>) && (!defined(_LIBCPP_VERSION) || _LIBCPP_VERSION >= 14000)
#include <coroutine>
namespace motorcade::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace motorcade::coro
#else
#include <experimental/coroutine>
namespace motorcade::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace motorcade::coro
#endif
