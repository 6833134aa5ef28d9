/*
 * Adapts a note already filled by PreencherModelo to one provider, and wraps the RPS or note XML
 * written from it in that provider's batch message. The note functions replace some model values,
 * add items or parcels and leave the rest, so they rely on the model having run first. The batch
 * functions paste the XML in as text, unescaped, so it must be well formed and without an XML
 * declaration. Their headers hold fixed issuer data and, in some, totals and dates that repeat the
 * note's values, so a change to either side has to be made on both.
 */
#pragma once

// Notes of the layout families outside the national ones that their providers' stored schemas accept,
// and each schema's batch message around one RPS; the writer's and the component's schema tests share them.

#include "nfse/model/TNFSe.h"
#include "tests/nfse_writer/EscritaTeste.h"

namespace quelvar::nfse::teste {

// The header is fixed for a single RPS of 100.00 issued on 2026-03-04, which are the service value
// and issue date from PreencherModelo. A note with another amount or date would no longer match
// it.
inline QString loteDSF(const QString &rps)
{
    return QStringLiteral(
               "<ns1:ReqEnvioLoteRPS xmlns:ns1=\"http://localhost:8080/WsNFe2/lote\"><Cabecalho><CodCidade>6291</CodCidade>"
               "<CPFCNPJRemetente>11222333000181</CPFCNPJRemetente><RazaoSocialRemetente>Prestadora</RazaoSocialRemetente>"
               "<transacao>true</transacao><dtInicio>2026-03-04</dtInicio><dtFim>2026-03-04</dtFim><QtdRPS>1</QtdRPS>"
               "<ValorTotalServicos>100.00</ValorTotalServicos><ValorTotalDeducoes>0</ValorTotalDeducoes><Versao>1</Versao>"
               "<MetodoEnvio>WS</MetodoEnvio></Cabecalho><Lote Id=\"lote:1\">%1</Lote></ns1:ReqEnvioLoteRPS>")
        .arg(rps);
}

// A Campinas note with everything the DSF schema requires.
inline void notaDSF(TNFSe &n)
{
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    n.IdentificacaoRps.Serie.clear();  // written NF, the only series the schema takes
    // Copied from the model's issue date, so DataEmissao has to be set before this call.
    n.DataEmissaoRps = n.DataEmissao;
    n.PrestadorServico.RazaoSocial = QStringLiteral("Prestadora");
    // Digits only here, while the taker's phone further down has brackets, a space and a hyphen,
    // so both input forms are covered.
    n.PrestadorServico.Contato.Telefone = QStringLiteral("1932221234");
    n.Prestador.InscricaoMunicipal = QStringLiteral("123456");
    n.Tomador.IdentificacaoTomador.InscricaoMunicipal = QStringLiteral("998877");
    n.Tomador.Endereco.TipoLogradouro = QStringLiteral("Rua");
    n.Tomador.Endereco.TipoBairro = QStringLiteral("Bairro");
    n.Tomador.Endereco.CodigoMunicipio = QStringLiteral("3509502");
    n.Tomador.Contato.Telefone = QStringLiteral("(19) 95555-1234");
    n.Servico.CodigoMunicipio = QStringLiteral("3509502");
    n.Servico.CodigoCnae = QStringLiteral("620150100");
    n.Servico.Operacao = TOperacao::toSemDeducao;
    n.Servico.Tributacao = TTributacao::ttTributavel;
    n.OutrasInformacoes = QStringLiteral("Desenvolvimento de sistemas");
    // Two units at 50 make 100, the same as the model's ValorServicos and the total in the batch
    // header.
    auto *item = n.Servico.ItemServico.New();
    item->Descricao = QStringLiteral("Desenvolvimento");
    item->Quantidade = Currency::fromInt(2);
    item->ValorUnitario = Currency::fromInt(50);
    item->ValorTotal = Currency::fromInt(100);
    item->Tributavel = TnfseSimNao::snSim;
    auto *d = n.Servico.Deducao().New();
    d->DeducaoPor = TnfseDeducaoPor::dpValor;
    d->TipoDeducao = TnfseTipoDeducao::tdMateriais;
    d->NumeroNFReferencia = QStringLiteral("321");
    d->ValorDeduzir = Currency::fromInt(1);
}

// Builds the message shared by São Paulo and Blumenau, which differ in the namespace alone. The
// signature text comes after the RPS, just before the closing tag.
inline QString lotePaulistano(const QString &ns, const QString &rps)
{
    // The root declares a default namespace, which its children would inherit. The empty xmlns on
    // Cabecalho, and the one inserted into RPS below, take them out of it again. Replacing works
    // on a copy because rps is const, and it matches just the bare tag "<RPS>", so a tag that
    // already has attributes stays as it is. The three values go in with one arg call, so a
    // percent sign inside the RPS is not taken for a placeholder.
    return QStringLiteral("<PedidoEnvioLoteRPS xmlns=\"%3\"><Cabecalho Versao=\"1\" "
                          "xmlns=\"\"><CPFCNPJRemetente><CNPJ>11222333000181</CNPJ></CPFCNPJRemetente>"
                          "<transacao>true</transacao><dtInicio>2026-03-04</dtInicio><dtFim>2026-03-04</dtFim>"
                          "<QtdRPS>1</QtdRPS><ValorTotalServicos>100</ValorTotalServicos></Cabecalho>%1%2"
                          "</PedidoEnvioLoteRPS>")
        .arg(QString(rps).replace(QStringLiteral("<RPS>"), QStringLiteral("<RPS xmlns=\"\">")), AssinaturaDeForma(), ns);
}

inline QString loteSP(const QString &rps) { return lotePaulistano(QStringLiteral("http://www.prefeitura.sp.gov.br/nfe"), rps); }
inline QString loteBlumenau(const QString &rps) { return lotePaulistano(QStringLiteral("http://nfse.blumenau.sc.gov.br"), rps); }

// Gives the model's note the registration, service code and signature text that this layout takes.
// The registration grows from five to eight digits and the service code changes from "01.01" to
// five digits without a dot.
inline void notaSP(TNFSe &n)
{
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    n.Assinatura = QStringLiteral("QUJDRA==");
    n.Prestador.InscricaoMunicipal = QStringLiteral("12345678");
    // The check digits of this CPF add up: 111444777 gives 3 and then 5. The model's
    // 123.456.789-01 would need 09, so it would fail where they are verified.
    n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("111.444.777-35");
    n.Servico.ItemListaServico = QStringLiteral("02658");
}

// Wraps one note in envioLote. The CNPJ is the issuer's from notaInfisc, and dhTrans repeats the
// model's issue date and time, with a space between the two parts.
inline QString loteInfisc(const char *versao, const QString &nota)
{
    return QStringLiteral("<envioLote versao=\"%1\"><CNPJ>11222333000181</CNPJ><dhTrans>2026-03-04 10:20:30</dhTrans>%2"
                          "</envioLote>")
        .arg(QString::fromLatin1(versao), nota);
}
inline QString loteInfisc10(const QString &nota) { return loteInfisc("1.0", nota); }
inline QString loteInfisc11(const QString &nota) { return loteInfisc("1.0", nota); }

// A fuller note than the base used in the Infisc writer tests: both addresses, the registrations,
// a withheld tax and a parcel are filled. It adds an item and a parcel on each call, so calling it
// twice on one note doubles them.
inline void notaInfisc(TNFSe &n)
{
    n.Numero = QStringLiteral("321");
    // The digits include the issuer's CNPJ and the note number as 000000321, so keep the key in
    // step when either one changes.
    n.ChaveNFSe = QStringLiteral("431440711222333000181001000000321123456");
    n.SeriePrestacao = QStringLiteral("1");
    n.Prestador.Cnpj = QStringLiteral("11222333000181");
    n.Prestador.InscricaoEstadual = QStringLiteral("1234567");
    n.PrestadorServico.RazaoSocial = QStringLiteral("Prestadora");
    n.PrestadorServico.NomeFantasia = QStringLiteral("Fantasia");
    n.PrestadorServico.Contato.Email = QStringLiteral("prestadora@example.com");
    n.PrestadorServico.Contato.Telefone = QStringLiteral("5132221234");
    // A reference, so the assignments below reach the note itself; a plain TEndereco would fill a
    // copy that is then lost.
    TEndereco &e = n.PrestadorServico.Endereco;
    e.Endereco = QStringLiteral("Rua B");
    e.Numero = QStringLiteral("20");
    e.Complemento = QStringLiteral("Sala 1");
    e.Bairro = QStringLiteral("Centro");
    // The writer tests expect this issuer code to end the Id right after canhoto in version 1.1.
    // The service's city and its incidence use the same code, the one as text and the other as a
    // number.
    e.CodigoMunicipio = QStringLiteral("4308607");
    e.UF = QStringLiteral("RS");
    e.CEP = QStringLiteral("95700000");
    e.CodigoPais = 1058;
    e.xPais = QStringLiteral("Brasil");
    n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("11144477735");
    n.Tomador.IdentificacaoTomador.InscricaoMunicipal = QStringLiteral("998877");
    n.Tomador.IdentificacaoTomador.InscricaoEstadual = QStringLiteral("7654321");
    n.Tomador.Endereco.CodigoMunicipio = QStringLiteral("4314407");
    n.Tomador.Endereco.UF = QStringLiteral("RS");
    n.Tomador.Endereco.CEP = QStringLiteral("96010000");
    n.Tomador.Endereco.CodigoPais = 1058;
    n.Tomador.Endereco.xPais = QStringLiteral("Brasil");
    n.Tomador.Endereco.Complemento = QStringLiteral("Casa");
    n.Tomador.Contato.Telefone = QStringLiteral("5332221234");
    n.Servico.CodigoMunicipio = QStringLiteral("4308607");
    n.Servico.MunicipioIncidencia = 4308607;
    n.Servico.Valores.ValorLiquidoNfse = Currency::fromInt(100);
    n.OutrasInformacoes = QStringLiteral("Contrato 12");
    // One unit at 100 gives a base of 100, on which 5 percent is the ISS of 5.
    auto *i = n.Servico.ItemServico.New();
    i->CodServ = QStringLiteral("0107");
    i->CodLCServ = QStringLiteral("107");
    i->Descricao = QStringLiteral("Suporte");
    i->Quantidade = Currency::fromInt(1);
    i->ValorUnitario = Currency::fromInt(100);
    i->ValorServicos = Currency::fromInt(100);
    i->BaseCalculo = Currency::fromInt(100);
    i->Aliquota = 5;
    i->ValorIss = Currency::fromInt(5);
    // The withheld income tax follows from its own base and rate, 1 percent of 100, and the note's
    // total repeats it. Change the three item values and the total together.
    i->ValorIr = Currency::fromInt(1);
    i->vBCRetIR = Currency::fromInt(100);
    i->pRetIR = Currency::fromInt(1);
    n.Servico.Valores.ValorIr = Currency::fromInt(1);
    auto *p = n.CondicaoPagamento.Parcelas.New();
    p->Parcela = 1;
    p->DataVencimento = QDateTime(QDate(2026, 4, 4), QTime(0, 0));
    // The service value of 100 less the withheld 1.
    p->Valor = Currency::fromInt(99);
}

// Inline, so that all sources that include this header share one constant instead of defining it
// again.
inline const QString kNamespaceEL = QStringLiteral("http://www.el.com.br/nfse/xsd/el-nfse.xsd");

// The namespace is declared twice, as the default and under the prefix el, so names with and
// without the prefix resolve to the same one. A single arg call fills both places, since it
// replaces every occurrence of %1.
inline QString loteEL(const QString &rps)
{
    return QStringLiteral("<LoteRps xmlns=\"%1\" xmlns:el=\"%1\"><Id>000000000000001</Id><NumeroLote>1</NumeroLote>"
                          "<QuantidadeRps>1</QuantidadeRps><IdentificacaoPrestador><CpfCnpj>11222333000181</CpfCnpj>"
                          "<IndicacaoCpfCnpj>2</IndicacaoCpfCnpj><InscricaoMunicipal>12345</InscricaoMunicipal>"
                          "</IdentificacaoPrestador><ListaRps>%2</ListaRps></LoteRps>")
        .arg(kNamespaceEL, rps);
}

// The issuer's street is split into its type, "Rua", and its name, "B", whereas the model's taker
// has "Rua A" in one field. Both forms therefore reach the writer in the same note.
inline void notaEL(TNFSe &n)
{
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    n.PrestadorServico.RazaoSocial = QStringLiteral("Prestadora");
    n.PrestadorServico.NomeFantasia = QStringLiteral("Fantasia");
    n.PrestadorServico.Contato.Email = QStringLiteral("prestadora@example.com");
    n.PrestadorServico.Contato.Telefone = QStringLiteral("(27) 3222-1234");
    TEndereco &e = n.PrestadorServico.Endereco;
    e.TipoLogradouro = QStringLiteral("Rua");
    e.Endereco = QStringLiteral("B");
    e.Numero = QStringLiteral("20");
    e.Bairro = QStringLiteral("Centro");
    e.CodigoMunicipio = QStringLiteral("3205309");
    e.UF = QStringLiteral("ES");
    e.CEP = QStringLiteral("29000-000");
    n.Tomador.Endereco.Complemento = QStringLiteral("Sala 2");
    n.Servico.CodigoCnae = QStringLiteral("6201501");
    n.Servico.Valores.ValorPis = Currency::fromDouble(0.65);
    n.OutrasInformacoes = QStringLiteral("Contrato 12");
    // Two items of 50 add up to the model's service value of 100. The numbered text tells them
    // apart, so a lost, repeated or reordered item shows.
    for (int i = 1; i <= 2; ++i) {
        auto *item = n.Servico.ItemServico.New();
        item->CodLCServ = QStringLiteral("1.07");
        item->CodServ = QStringLiteral("0107");
        item->Discriminacao = QStringLiteral("Suporte %1").arg(i);
        // A fraction, so a quantity cut to a whole number would be noticed.
        item->Quantidade = Currency::fromDouble(1.5);
        item->Aliquota = 2.5;
        item->ValorServicos = Currency::fromInt(50);
        // Matches the rate: 2.5 percent of 50 is 1.25.
        item->ValorIss = Currency::fromDouble(1.25);
        // Gives 0 for the first item and 1 for the second, so one note covers an item without a
        // deduction and one with it.
        item->ValorDeducoes = Currency::fromInt(i - 1);
    }
}

// Carries no totals, so the note's amounts can change without touching this text. The issuer is
// the model's CNPJ without punctuation.
inline QString loteGeisWeb(const QString &rps)
{
    return QStringLiteral("<EnviaLoteRps xmlns=\"http://www.geisweb.com.br/xsd/envio_lote_rps.xsd\"><CnpjCpf>11222333000181</CnpjCpf>"
                          "<NumeroLote>1</NumeroLote>%1</EnviaLoteRps>")
        .arg(rps);
}

// A note with the service code of four characters GeisWeb takes and federal taxes with cents.
inline void notaGeisWeb(TNFSe &n)
{
    // Replaces the model's "RPS-0015" with a plain number.
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    n.Servico.ItemListaServico = QStringLiteral("0107");
    n.Servico.UFPrestacao = QStringLiteral("SP");
    n.Servico.Valores.ValorPis = Currency::fromDouble(1.65);
    n.Servico.Valores.ValorIr = Currency::fromDouble(1.5);
}

// A WebFisco note with every value its record reads from the note.
inline void notaWebFisco(TNFSe &n)
{
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    // The access data travel inside the note for this layout. The user is a number and the
    // password a text, even though both consist of digits here.
    n.Prestador.Usuario = 123456;
    n.Prestador.Senha = QStringLiteral("654321");
    // The city hall's CNPJ, different from the issuer's just below, so an exchange of the two
    // would be visible.
    n.Prestador.CNPJ_Prefeitura = QStringLiteral("18.299.446/0001-24");
    n.Prestador.Cnpj = QStringLiteral("11.222.333/0001-81");
    n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("3106200");
    n.OptanteSimplesNacional = TnfseSimNao::snNao;
    n.Servico.ItemListaServico = QStringLiteral("01.07");
    n.Servico.CodigoMunicipio = QStringLiteral("3106");
    // Differs from the issuer's city, 3106200, so the two places can be told apart in the record.
    n.Servico.MunicipioIncidencia = 3550308;
    TIdentificacaoTomador &t = n.Tomador.IdentificacaoTomador;
    t.InscricaoEstadual = QStringLiteral("123456789");
    t.InscricaoMunicipal = QStringLiteral("998877");
    n.Tomador.Endereco.Complemento = QStringLiteral("Sala 2");
    n.Tomador.Endereco.xMunicipio = QStringLiteral("Sao Paulo");
    n.Tomador.Endereco.CEP = QStringLiteral("01001000");
    n.Tomador.Contato.Telefone = QStringLiteral("1155551234");
    // Description and unit price are all this item sets; quantity, total and tax keep their
    // defaults.
    auto *i = n.Servico.ItemServico.New();
    i->Descricao = QStringLiteral("Suporte");
    i->ValorUnitario = Currency::fromInt(100);
}

// A Giap note with the service place and the taker's optional elements filled.
inline void notaGiap(TNFSe &n)
{
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    // Needs the model's DataEmissao, like the other notes that copy it.
    n.DataEmissaoRps = n.DataEmissao;
    n.Servico.ItemListaServico = QStringLiteral("01.07");
    n.Servico.CodigoCnae = QStringLiteral("6201-5/01");
    // Not derived from the service value of 100. It is above one thousand and has a single
    // decimal, so a thousands separator or a missing second decimal would show in the output.
    n.Servico.Valores.ValorIssRetido = Currency::fromDouble(1234.5);
    n.OutrasInformacoes = QStringLiteral("Contrato 12");
    // The issuer's city is given by name and its code is left unset. The postal code keeps its
    // hyphen.
    TEndereco &e = n.PrestadorServico.Endereco;
    e.Endereco = QStringLiteral("Rua B");
    e.Numero = QStringLiteral("20");
    e.Complemento = QStringLiteral("Sala 1");
    e.Bairro = QStringLiteral("Centro");
    e.xMunicipio = QStringLiteral("Ariquemes");
    e.UF = QStringLiteral("RO");
    e.CEP = QStringLiteral("76870-000");
    e.xPais = QStringLiteral("Brasil");
    n.Tomador.Endereco.Complemento = QStringLiteral("Casa");
    n.Tomador.Endereco.xPais = QStringLiteral("Brasil");
    n.Tomador.IdentificacaoTomador.InscricaoEstadual = QStringLiteral("123.456");
}

// A CONAM note: the issuer's address filled, the taker's phone with its area code.
inline void notaCONAM(TNFSe &n)
{
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    n.DataEmissaoRps = n.DataEmissao;
    // Contains a semicolon, as the model's Discriminacao does, so both free texts test how that
    // character is carried over.
    n.Servico.Valores.JustificativaDeducao = QStringLiteral("Material;Frete");
    n.Tomador.Endereco.TipoLogradouro = QStringLiteral("Rua");
    n.Tomador.Endereco.xMunicipio = QStringLiteral("Sao Paulo");
    n.Tomador.Contato.Telefone = QStringLiteral("(11) 3222-1234");
    n.Tomador.IdentificacaoTomador.InscricaoMunicipal = QStringLiteral("998877");
    TEndereco &e = n.PrestadorServico.Endereco;
    // The type "Av" is also the start of the street name, so a writer that joins the two fields
    // gives a visibly different text from one that writes the name alone.
    e.TipoLogradouro = QStringLiteral("Av");
    e.Endereco = QStringLiteral("Avenida B");
    e.Numero = QStringLiteral("20");
    e.Bairro = QStringLiteral("Jardim");
    // The apostrophe is deliberate input for the XML text, where it may stand as it is or be
    // escaped and still reads back the same.
    e.xMunicipio = QStringLiteral("Santa Barbara d'Oeste");
    e.UF = QStringLiteral("SP");
    e.CEP = QStringLiteral("13450-000");
}

// An Equiplano note: an RPS number with its letters, the taker's country, a code below ten hundred.
inline void notaEquiplano(TNFSe &n)
{
    // The digits after the prefix have leading zeros, so keeping the text, keeping just the digits
    // (00123) and reading a number (123) all give different results.
    n.IdentificacaoRps.Numero = QStringLiteral("RPS-00123");
    n.Tomador.Endereco.xPais = QStringLiteral("Brasil");
    n.Servico.ItemListaServico = QStringLiteral("01.07");
}

// A SMARAPD note: one instalment, one item, the carrier, a deduction and the competence.
inline void notaSMARAPD(TNFSe &n)
{
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    n.DataEmissaoRps = n.DataEmissao;
    // Month and year as text, in agreement with the model's issue date in March 2026.
    n.Competencia = QStringLiteral("03/2026");
    n.OutrasInformacoes = QStringLiteral("Contrato 12");
    // Takes the taker's code, 3550308 from the model, so issuer and taker are in the same city.
    // Without the model filled first this would copy an empty text.
    n.PrestadorServico.Endereco.CodigoMunicipio = n.Tomador.Endereco.CodigoMunicipio;
    n.Tomador.Endereco.xPais = QStringLiteral("Brasil");
    n.Tomador.Contato.Telefone = QStringLiteral("(11) 3222-1234");
    n.Tomador.IdentificacaoTomador.InscricaoEstadual = QStringLiteral("123.456");
    n.Tomador.IdentificacaoTomador.InscricaoMunicipal = QStringLiteral("998877");
    n.Transportadora.xNomeTrans = QStringLiteral("Transportes");
    n.Transportadora.xCpfCnpjTrans = QStringLiteral("11.222.333/0001-81");
    n.Transportadora.xEndTrans = QStringLiteral("Rua C");
    n.Servico.Valores.ValorPis = Currency::fromDouble(1.5);
    n.Servico.Valores.ValorDeducoes = Currency::fromInt(10);
    n.Servico.Valores.JustificativaDeducao = QStringLiteral("Material");
    auto *p = n.CondicaoPagamento.Parcelas.New();
    p->Parcela = 1;
    p->DataVencimento = QDateTime(QDate(2026, 4, 4), QTime(0, 0));
    // Independent of the note's total of 100. Like the Giap amount, it passes one thousand and has
    // one decimal, to bring out number formatting.
    p->Valor = Currency::fromDouble(1500.5);
    // Two units at 50 make the service value of 100; no total is set on the item itself.
    auto *i = n.Servico.ItemServico.New();
    i->Quantidade = Currency::fromInt(2);
    i->Descricao = QStringLiteral("Suporte");
    i->CodLCServ = QStringLiteral("0107");
    i->ValorUnitario = Currency::fromInt(50);
    i->Aliquota = 5;
}

} // namespace quelvar::nfse::teste
