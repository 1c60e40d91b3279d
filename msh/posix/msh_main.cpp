// msh's entry point where arguments come as bytes, UTF-8 on our systems.
#include "msh.h"
#include "passed_signals.h"

int main(int argc, char** argv) {
    IgnoreBrokenPipes();
    return MshMain(argc, argv);
}
