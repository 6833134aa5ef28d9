// The program's executable: everything starts from the program entry.
#include "app/program/ProgramaQuelvar.h"

int main(int argc, char* argv[]) { return executarPrograma(argc, argv); }
