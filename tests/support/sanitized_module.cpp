// A module built with AddressSanitizer (tests/CMakeLists.txt), for the test that a program built
// without it refuses such a module instead of being ended by the sanitizer's runtime.
extern "C" int qm_sanitized_module_answer() { return 42; }
