// The pipe driver and the legal-move oracle of the UCI tests, built into this suite too.
#include "uci/board_oracle.cpp"
#include "uci/engine_process.cpp"
