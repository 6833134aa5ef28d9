// RPS and issued NFS-e of the EL layout. The NFS-e comes either in the RPS's group structure or as a
// compact note list. The item rate is written as a fraction; the model keeps a percentage.

#include "nfse/reader/LeituraComum.h"
#include "nfse/reader/TNFSeR.h"

#include "dfe/util/FxTexto.h"
#include "nfse/conversao/ConversaoNFSe.h"

namespace quelvar::nfse {

namespace {

using E = TEndereco;

using leitura::t;
// Amounts default to two decimals; the item fields pass tcDe4 where four are needed.
Currency d(TLeitor &l, const char *tag, TpcnTipoCampo tipo = tcDe2) { return Decimal(l, QString::fromLatin1(tag), tipo); }
// More than a test: a successful call also moves the reader to the block found, and the t and d
// calls that follow read from there. The order of these calls is therefore part of the logic.
bool grupo(TLeitor &l, int nivel, const char *tag, int item = 1)
{
    return !l.rExtrai(nivel, QString::fromLatin1(tag), QString(), item).isEmpty();
}

__extension__ typedef __int128 ProdutoLargo;  // GCC's pedantic mode refuses a bare __int128

// The product rounded to the cent, halves to the even cent.
Currency totalDoItem(Currency unitario, Currency quantidade)
{
    // Raw values count ten-thousandths, so their product counts 1e-8. Two amounts of
    // 1,000,000.0000 already give 1e20, beyond 64 bits, hence the wide type.
    const ProdutoLargo produto = static_cast<ProdutoLargo>(unitario.raw()) * quantidade.raw();  // 1e-8 units
    constexpr ProdutoLargo passo = 1000000;                                                    // 1e-8 to 1e-2
    ProdutoLargo centavos = produto / passo;
    // Division truncates toward zero and the remainder takes the product's sign, so its absolute
    // value is used to compare it with half a cent.
    const ProdutoLargo resto = produto % passo;
    const ProdutoLargo dobro = (resto < 0 ? -resto : resto) * 2;
    // 0.05 times 0.5 is 0.025: 2 cents and exactly half, and 2 is even, so it stays 0.02. 0.15
    // times 0.5 is 0.075: 7 is odd, so it becomes 0.08. Negative products move away from zero in
    // the same way.
    if (dobro > passo || (dobro == passo && centavos % 2 != 0))
        centavos += produto < 0 ? -1 : 1;
    // One cent is 100 raw units, so 8 cents become raw 800. The total has to fit in 64 bits.
    return Currency::fromRaw(static_cast<std::int64_t>(centavos * 100));
}

// Shared by provider and customer. The caller must have selected the party's level 2 block first,
// since both blocks here are looked up at level 3. A block that is absent leaves its fields as
// they were.
void lerEnderecoContato(TLeitor &l, TEndereco &e, TContato &contato)
{
    if (grupo(l, 3, "Endereco"))
        LerTextos<E>(l, e, {{"Logradouro", &E::Endereco}, {"LogradouroNumero", &E::Numero},
                            {"LogradouroComplemento", &E::Complemento}, {"Bairro", &E::Bairro}, {"Municipio", &E::xMunicipio},
                            {"CodigoMunicipio", &E::CodigoMunicipio}, {"Uf", &E::UF}, {"Cep", &E::CEP}});
    if (grupo(l, 3, "Contato")) {
        contato.Telefone = t(l, "Telefone");
        contato.Email = t(l, "Email");
    }
}

void lerPrestador(TLeitor &l, TNFSe &n)
{
    if (!grupo(l, 2, "DadosPrestador"))
        return;
    bool ok = false;
    // ok is required by the converters but not tested here, so for an unknown code the model takes
    // whatever the converter returns.
    n.NaturezaOperacao = TextoParaNfseNaturezaOperacao(ok, t(l, "NaturezaOperacao"));
    n.RegimeEspecialTributacao = TextoParaNfseRegimeEspecialTributacao(ok, t(l, "RegimeEspecialTributacao"));
    n.OptanteSimplesNacional = TextoParaNfseSimNao(ok, t(l, "OptanteSimplesNacional"));
    n.IncentivadorCultural = TextoParaNfseSimNao(ok, t(l, "IncentivadorCultural"));
    TDadosPrestador &p = n.PrestadorServico;
    // The names belong to DadosPrestador itself and have to be read before the next call narrows
    // the reader to IdentificacaoPrestador.
    p.RazaoSocial = t(l, "RazaoSocial");
    p.NomeFantasia = t(l, "NomeFantasia");
    if (grupo(l, 3, "IdentificacaoPrestador")) {
        p.IdentificacaoPrestador.Cnpj = t(l, "CpfCnpj");
        p.IdentificacaoPrestador.InscricaoMunicipal = t(l, "InscricaoMunicipal");
        p.IdentificacaoPrestador.InscricaoEstadual = t(l, "InscricaoEstadual");
        // The writer takes the provider's document from the note's issuer: an RPS read back writes the same.
        n.Prestador.Cnpj = p.IdentificacaoPrestador.Cnpj;
        n.Prestador.InscricaoMunicipal = p.IdentificacaoPrestador.InscricaoMunicipal;
        n.Prestador.InscricaoEstadual = p.IdentificacaoPrestador.InscricaoEstadual;
    }
    // Runs whether or not the identification block was present.
    lerEnderecoContato(l, p.Endereco, p.Contato);
}

void lerIntermediario(TLeitor &l, TNFSe &n)
{
    if (!grupo(l, 2, "IntermediarioServico"))
        return;
    // This block is flat, so its three fields are read directly without going down to level 3.
    LerTextos(l, n.IntermediarioServico,
              {{"RazaoSocial", &TIdentificacaoIntermediarioServico::RazaoSocial},
               {"CpfCnpj", &TIdentificacaoIntermediarioServico::CpfCnpj},
               {"InscricaoMunicipal", &TIdentificacaoIntermediarioServico::InscricaoMunicipal}});
}

void lerTomador(TLeitor &l, TNFSe &n)
{
    if (!grupo(l, 2, "DadosTomador"))
        return;
    TDadosTomador &tom = n.Tomador;
    // Read before the reader moves into IdentificacaoTomador, as with the provider's names.
    tom.RazaoSocial = t(l, "RazaoSocial");
    if (grupo(l, 3, "IdentificacaoTomador")) {
        tom.IdentificacaoTomador.CpfCnpj = t(l, "CpfCnpj");
        tom.IdentificacaoTomador.InscricaoMunicipal = t(l, "InscricaoMunicipal");
        tom.IdentificacaoTomador.InscricaoEstadual = t(l, "InscricaoEstadual");
    }
    lerEnderecoContato(l, tom.Endereco, tom.Contato);
}

void lerServicos(TLeitor &l, TNFSe &n)
{
    // Returning here comes before the list is cleared, so a document without Servicos keeps the
    // items the model had.
    if (!grupo(l, 2, "Servicos"))
        return;
    TDadosServico &s = n.Servico;
    // A second read replaces the items instead of adding to them.
    s.ItemServico.Clear();
    for (int i = 1; grupo(l, 3, "Servico", i); ++i) {
        const QString codigo = t(l, "CodigoServico116");
        // The note has room for one service code, so with several items the last one wins. It is
        // stored as digits, "14.01" as "1401", while the item keeps the text as written.
        s.ItemListaServico = ExtrairDigitos(codigo);
        auto *item = s.ItemServico.New();
        item->CodServ = codigo;
        item->CodLCServ = codigo;
        item->Quantidade = d(l, "Quantidade", tcDe4);
        item->Unidade = t(l, "Unidade");
        item->ValorUnitario = d(l, "ValorServico", tcDe4);
        item->Descricao = t(l, "Descricao");
        item->Discriminacao = item->Descricao;
        // The layout carries a fraction (0.0500 for 5%).
        item->Aliquota = (d(l, "Aliquota", tcDe4) * std::int64_t{100}).toDouble();
        item->ValorServicos = item->ValorUnitario;
        item->ValorIss = d(l, "ValorIssqn", tcDe4);
        // A unit price of 10.05 and a quantity of 1.5 give 15.075, which rounds to 15.08. The
        // unrounded unit price stays in ValorUnitario.
        item->ValorTotal = totalDoItem(item->ValorUnitario, item->Quantidade);
        // Overwritten on each pass, so the note's description is that of the last item and not a
        // joined text.
        s.Descricao = item->Descricao;
        s.Discriminacao = s.Descricao;
    }
}

void lerValores(TLeitor &l, TNFSe &n)
{
    if (!grupo(l, 2, "Valores"))
        return;
    TValores &v = n.Servico.Valores;
    // The tags share their names with the members they fill. Each listed member is assigned
    // whenever the Valores block exists, replacing the value it had.
    const std::pair<const char *, Currency TValores::*> campos[] = {
        {"ValorServicos", &TValores::ValorServicos}, {"ValorIss", &TValores::ValorIss},
        {"ValorLiquidoNfse", &TValores::ValorLiquidoNfse}, {"ValorDeducoes", &TValores::ValorDeducoes},
        {"ValorPis", &TValores::ValorPis}, {"ValorCofins", &TValores::ValorCofins}, {"ValorInss", &TValores::ValorInss},
        {"ValorIr", &TValores::ValorIr}, {"ValorCsll", &TValores::ValorCsll}, {"ValorIssRetido", &TValores::ValorIssRetido},
        {"OutrosDescontos", &TValores::OutrosDescontos}};
    for (const auto &[tag, campo] : campos)
        v.*campo = d(l, tag);
    // The writer's name first; the shorter one some answers carry.
    v.OutrasRetencoes = t(l, "ValorOutrasRetencoes").isEmpty() ? d(l, "OutrasRetencoes") : d(l, "ValorOutrasRetencoes");
    // Derived rather than read, so it has to follow the loop above: services of 1000.00 less
    // deductions of 200.00 give 800.00.
    v.BaseCalculo = v.ValorServicos - v.ValorDeducoes;
}

// The part common to the RPS and the structured NFS-e. Each step selects its own level 2 block, so
// a missing one does not affect the others, but the caller must already have selected the
// enclosing level 1 block.
void lerBlocos(TLeitor &l, TNFSe &n)
{
    lerPrestador(l, n);
    lerTomador(l, n);
    lerIntermediario(l, n);
    lerServicos(l, n);
    lerValores(l, n);
    if (grupo(l, 2, "Observacao"))
        n.OutrasInformacoes = t(l, "Observacao");
}

// Reads from l.Grupo as LerNFSe_EL sets it, to the whole document, and fills only the note's
// identification and status; parties, items and amounts are not touched.
bool lerListaCompacta(TLeitor &l, TNFSe &n)
{
    n.Numero = t(l, "numero");
    n.CodigoVerificacao = t(l, "idRps");
    n.DataEmissao = l.rCampo(tcDatHor, "dataProcessamento").toDateTime();
    n.IdentificacaoRps.Numero = t(l, "rpsNumero");
    // "A" marks a cancelled note. Other values leave Cancelada and Status as they were.
    if (t(l, "situacao") == QLatin1String("A")) {
        n.Cancelada = TnfseSimNao::snSim;
        n.Status = TnfseStatusRPS::srCancelado;
    }
    // When idNota is present it replaces the idRps value stored above. It comes last because the
    // call moves the reader away from the fields read before it.
    if (grupo(l, 1, "idNota"))
        n.CodigoVerificacao = t(l, "idNota");
    return true;
}

} // namespace

bool LerRPS_EL(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    // A document without Rps leaves the model untouched and still counts as read.
    if (!grupo(l, 1, "Rps"))
        return true;
    // The Id ends up in three places: InfID.ID, ChaveNFSe and CodigoVerificacao. This and the
    // fields down to IssRetido sit directly in Rps, so they are read before a level 2 block is
    // selected.
    n.InfID.ID = t(l, "Id");
    n.ChaveNFSe = n.InfID.ID;
    n.DataEmissao = l.rCampo(tcDatHor, "DataEmissao").toDateTime();
    bool ok = false;
    n.Status = TextoParaNfseStatusRPS(ok, t(l, "Status"));
    // The layout's own codes: "2" withheld, "1" not.
    n.Servico.Valores.IssRetido =
        t(l, "IssRetido") == QLatin1String("2") ? TnfseSituacaoTributaria::stRetencao : TnfseSituacaoTributaria::stNormal;
    n.CodigoVerificacao = n.ChaveNFSe;
    // The two identification blocks name their numbers differently. In IdentificacaoRps, Numero is
    // the RPS and NumeroNfse the note; in IdentificacaoNfse, Numero is the note and NumeroRps the
    // RPS. The second is tried when the first is absent.
    if (grupo(l, 2, "IdentificacaoRps")) {
        n.Numero = t(l, "NumeroNfse");
        n.IdentificacaoRps.Numero = t(l, "Numero");
        n.IdentificacaoRps.Serie = t(l, "Serie");
        n.IdentificacaoRps.Tipo = TextoParaNfseTipoRPS(ok, t(l, "Tipo"));
    } else if (grupo(l, 2, "IdentificacaoNfse")) {
        n.Numero = t(l, "Numero");
        n.IdentificacaoRps.Numero = t(l, "NumeroRps");
        n.IdentificacaoRps.Tipo = TextoParaNfseTipoRPS(ok, t(l, "Tipo"));
    }
    lerBlocos(l, n);
    return true;
}

// Chooses between the two layouts by searching the raw text for their opening tags, compact list
// first. False means that neither layout was recognised.
bool LerNFSe_EL(TNFSeR &r)
{
    TLeitor &l = r.Leitor;
    TNFSe &n = *r.NFSe;
    l.Grupo = l.Arquivo;
    // The search is literal and case-sensitive, so an opening tag carrying attributes would not
    // match.
    if (l.Arquivo.contains(QStringLiteral("<notasFiscais>")) || l.Arquivo.contains(QStringLiteral("<nfeRpsNotaFiscal>")))
        return lerListaCompacta(l, n);
    if (!l.Arquivo.contains(QStringLiteral("<Nfse>")))
        return false;
    // Read while the reader still covers the whole document, before it is narrowed to Nfse.
    n.ChaveNFSe = t(l, "Id");
    n.CodigoVerificacao = n.ChaveNFSe;
    // Called for its effect of selecting the block; the check above has already seen the opening
    // tag, so the result is not tested.
    grupo(l, 1, "Nfse");
    bool ok = false;
    if (grupo(l, 2, "IdentificacaoNfse")) {
        // In this layout the block's Numero goes to the RPS number and to InfID.ID; n.Numero is
        // not set here.
        n.IdentificacaoRps.Numero = t(l, "Numero");
        n.InfID.ID = n.IdentificacaoRps.Numero;
        n.IdentificacaoRps.Serie = t(l, "Serie");
        n.IdentificacaoRps.Tipo = TextoParaNfseTipoRPS(ok, t(l, "Tipo"));
    }
    lerBlocos(l, n);
    n.Link = n.ChaveNFSe;
    return true;
}

} // namespace quelvar::nfse
