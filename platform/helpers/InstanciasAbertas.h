#pragma once
// Running copies of the program on this machine, for the login's limit of two copies.
// In place of a named mutex and two name slots in "Quelvar.ini" that a crashed copy left filled, each
// copy holds locks on files beside "Quelvar.ini" (in the program's folder): "Quelvar.lock"
// for as long as it runs and "Quelvar.slotN.lock" for the slot it occupies. The system frees the locks
// of a copy that ends in any way, crashes included.

#include <QString>

// 0 when no other copy is running; otherwise 1 when a slot is free and 2 when both are taken.
// Keeps this copy's own lock for the life of the process. 0 on any error; never raises.
int ContarInstanciasAbertas();

// The folder of "Quelvar.ini" and the lock files: PastaDoPrograma(), the data folder, since the program
// writes nothing outside it.
QString PastaDasInstancias();

// Takes slot 1 or 2 for this copy, for the life of the process (or until released), and records the
// database in section "BANCO_EM_USO_<slot>", key "nome" of "Quelvar.ini". False when another running copy
// holds the slot or the files cannot be written.
bool OcuparSlotDeInstancia(int slot, const QString &banco);
// The database of the running copy in the slot; empty when the slot is free (a name left by a copy that
// is no longer running does not count).
QString BancoEmUsoNoSlot(int slot);
// Frees the slot this copy holds and clears its name.
void LiberarSlotDeInstancia();
