#pragma once

// Prepared slip components for the print tests: one fixed issuer and payer, titles filled by the
// bank tests' generator, and the pages a printer run prepares.

#include "boleto/banks/FxBancos.h"
#include "boleto/engine/FxBoleto.h"
#include "boleto/print/FxBoletoFCFortes.h"
#include "boleto_banks/DadosTeste.h"
#include "dfe/util/FxErros.h"
#include "dfe_validators/ImpressaoQString.h"

#include <QProcess>
#include <QRandomGenerator>

#include <functional>
#include <memory>

struct Impressao {
    std::unique_ptr<TFxBoleto> boleto = std::make_unique<TFxBoleto>();
    TFxBoletoFCFortes impressor;
    std::vector<relatorio::Pagina> mostradas;

    TFxTitulo &titulo(qsizetype i = 0) { return *boleto->ListadeBoletos.Items(i); }
    // The pages of a run, caught where the preview would show them.
    std::vector<relatorio::Pagina> paginas(TFxBolLayOut layout)
    {
        impressor.LayOut = layout;
        impressor.MostrarPreview = true;
        mostradas.clear();
        boleto->Imprimir();
        return mostradas;
    }
};

// A component of the bank with `titulos` titles of one fixed issuer and payer.
inline std::unique_ptr<Impressao> NovaImpressao(TFxTipoCobranca banco = TFxTipoCobranca::cobBancoDoBrasil, int titulos = 1)
{
    RegistrarBancosBoleto();
    auto i = std::make_unique<Impressao>();
    TFxBoleto &b = *i->boleto;
    b.Banco.SetTipoCobranca(banco);
    QRandomGenerator r(static_cast<quint32>(banco) * 7919u + 11u);
    for (int n = 0; n < titulos; ++n) {
        TFxTitulo &t = *b.CriarTituloNaLista();
        PreencherParaRemessa(b, t, r);
        t.NumeroDocumento = QStringLiteral("%1/%2").arg(100 + n).arg(titulos);
        t.LocalPagamento = QStringLiteral("Pagável em qualquer banco até o vencimento");
        t.Sacado.Pessoa = TFxPessoa::pFisica;
        t.Sacado.CNPJCPF = QStringLiteral("52998224725");
        t.Sacado.NomeSacado = QStringLiteral("João da Conceição Araújo");
        t.DataProcessamento = QDateTime(QDate(2024, 6, 3), QTime(10, 0));
    }
    TFxCedente &c = b.Cedente;
    c.Logradouro = QStringLiteral("Avenida Brasil");
    c.NumeroRes = QStringLiteral("100");
    c.Complemento = QStringLiteral("Sala 2");
    c.Bairro = QStringLiteral("Centro");
    c.Cidade = QStringLiteral("Aracaju");
    c.UF = QStringLiteral("SE");
    c.CEP = QStringLiteral("49010-000");
    c.FantasiaCedente = QStringLiteral("Peças São José");
    c.Telefone = QStringLiteral("(79) 3211-0000");
    i->impressor.SetDirLogo(QStringLiteral("/nao/existe"));
    i->impressor.Visualizar = [p = i.get()](const std::vector<relatorio::Pagina> &pg, const relatorio::Impressao &, const QString &) {
        p->mostradas = pg;
    };
    i->impressor.EnviarParaImpressora = [](const std::vector<relatorio::Pagina> &, const relatorio::Impressao &, const QString &) {
        throw EFxException(QStringLiteral("impressora não esperada"));
    };
    b.SetFxBoletoFC(&i->impressor);
    return i;
}

inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

inline QString Mensagem(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EFxException &e) {
        return e.Message();
    }
    return QString();
}

inline QString Rodar(const QString &programa, const QStringList &args)
{
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of the control on the page, or "(ausente)" when the page has no such control.
inline QString TextoDe(const relatorio::Pagina &p, const QString &controle)
{
    const relatorio::Colocado *c = p.elemento(controle);
    return c ? c->texto() : QStringLiteral("(ausente)");
}
