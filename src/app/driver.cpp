#include "app/driver.h"

#include <cstdio>

namespace app {

int runMain(int, char**) {
  std::puts("varnock");
  return 0;
}

}  // namespace app
