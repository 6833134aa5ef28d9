#pragma once
// The program's own DANFE of the note on screen: the login's settings and the sale's items made
// into the DANFE's configuration, the note printed from its distribution file (or the authorised
// XML when the file is missing), each page previewed.
#include <QString>

#include <functional>

struct EstadoPrincipal;
struct TConfiguracaoPrincipal;
struct ConfiguracaoDanfe;

ConfiguracaoDanfe configuracaoDanfe(const EstadoPrincipal& e, const TConfiguracaoPrincipal& cfg, const QString& pastaDoPrograma);
// The note's PDF path to keep (its last page). Raises std::runtime_error with the reason when
// the note cannot be printed.
QString imprimirDanfeDaNota(const EstadoPrincipal& e, const TConfiguracaoPrincipal* cfg, const QString& pastaDoPrograma, bool especificacao);
// The DANFE of a note just built, before its number and its sending, each page previewed: through
// the NF-e component for the stores that print it without lines, else the program's own. Raises
// std::runtime_error with the reason when it cannot be printed.
void visualizarPreviaDanfe(const EstadoPrincipal& e, const TConfiguracaoPrincipal* cfg, const QString& pastaDoPrograma,
                           const QString& xml, const std::function<void(const QString& xml)>& pelaComponente);
