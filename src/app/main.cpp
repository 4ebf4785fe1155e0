// The Ai's program entry. Start-up, the main window and the main loop arrive with the start-up
// sequence; until then the program says so and stops.
#include <cstdio>

int main() {
  std::puts("The Ai: not yet runnable (the start-up sequence is still being built).");
  return 0;
}
