// Feeds arbitrary text to the XML reader: extraction at every level, every field kind, attributes.
// Errors of the framework are expected answers; anything else (a crash, a read outside the input,
// another exception) is a finding.
#include "dfe/util/FxErros.h"
#include "dfe/util/FxXmlTexto.h"
#include "dfe/xml/TLeitor.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

const char *const kGrupos[] = {"NFe", "infNFe", "ide", "emit", "det", "prod", "imposto", "ICMS", "x", "a"};
const char *const kCampos[] = {"cUF", "CNPJ", "CPF", "xNome", "vProd", "dhEmi", "dEmi", "x", "a", "b"};
const char *const kAtributos[] = {"Id=", "versao", "nItem", "x", "a="};

template <class F>
void semErroDoFramework(F f)
{
    try {
        f();
    } catch (const EFxException &) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 64 * 1024)
        return 0;
    const uint8_t escolha = data[0];
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    TLeitor l;
    l.Arquivo = texto;
    (void)DecodificarTextoXml(texto);
    for (int nivel = 1; nivel <= 3; ++nivel) {
        const char *grupo = kGrupos[(escolha + nivel) % std::size(kGrupos)];
        semErroDoFramework([&] { l.rExtrai(nivel, QLatin1String(grupo), QString(), 1 + (escolha >> 4) % 3); });
    }
    if (l.Grupo.isEmpty())
        l.Grupo = texto;
    const QString parada = (escolha & 1) ? QStringLiteral("autXML") : QString();
    for (const char *campo : kCampos)
        for (int tipo = tcStr; tipo <= tcDatHorCFe; ++tipo)
            semErroDoFramework([&] { l.rCampo(static_cast<TpcnTipoCampo>(tipo), QLatin1String(campo), parada); });
    for (const char *atributo : kAtributos)
        semErroDoFramework([&] { l.rAtributo(QLatin1String(atributo), QLatin1String(kGrupos[escolha % std::size(kGrupos)])); });
    semErroDoFramework([&] { l.rCampoCNPJCPF(parada); });
    // Tags taken from the input itself.
    const QString tag = texto.left(8);
    semErroDoFramework([&] { l.rExtrai(1, tag, texto.mid(8, 8), 1 + escolha % 4); });
    l.Grupo = texto;
    semErroDoFramework([&] { l.rCampo(static_cast<TpcnTipoCampo>(escolha % 19), tag); });
    semErroDoFramework([&] { l.rAtributo(tag, texto.mid(8, 4)); });
    (void)TLeitor::PosLast(tag, texto);
    return 0;
}
