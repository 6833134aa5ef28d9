#pragma once
// The program entry: splash, data module, main form with its start-up steps, login window, then
// the message loop. Reads no arguments; every file is found from the program's folder.
int executarPrograma(int argc, char* argv[]);
