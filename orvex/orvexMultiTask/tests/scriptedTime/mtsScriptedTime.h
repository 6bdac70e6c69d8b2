// Test helper: the process's clocks replaced by one the test sets, installed before the local
// manager creates the process's time server, so that times of state tables and statistics are
// exact. Every test of this program sets the time it needs.
#pragma once

// The relative time of the process's time server from now on (to 100 ns).
void mtsSetScriptedTime(double seconds);
