/*
 * Hands the command line to vorna_main, which never returns here.
 */
#include "driver/driver.h"

int main(int argc, char** argv) { vorna_main(argc, argv); }
