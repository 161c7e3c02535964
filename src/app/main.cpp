#include <cstdio>

#include "platform/engine/engine.h"

int main() {
    engine::Engine e;
    e.RunFrames(10);
    std::puts("ok");
    return 0;
}
