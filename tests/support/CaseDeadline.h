// A test case that runs far longer than any should (a wait that never ends,
// a deadlock) ends its program with the case's name, rather than hanging
// until the test runner kills the whole program without saying where.
#pragma once

// Once, before RUN_ALL_TESTS(). Each case then has `seconds` to finish.
void installCaseDeadline(unsigned seconds = 300);
