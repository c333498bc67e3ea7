// The cores this process may run on: its affinity, as taskset sets it, not
// the machine's count.
#pragma once

int usableCores();
