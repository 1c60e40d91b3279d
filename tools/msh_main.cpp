// msh's entry point where arguments come as bytes, UTF-8 on our systems.
#include "msh.h"

int main(int argc, char** argv) { return RunMsh(argc, argv); }
