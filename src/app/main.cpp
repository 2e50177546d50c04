#include <cstdio>

// The client is assembled from its modules step by step; until the application
// delegate exists this entry point only says so.
int main() {
  std::puts("velk_client: the client is not yet assembled; run scripts/test to exercise the built modules.");
  return 0;
}
