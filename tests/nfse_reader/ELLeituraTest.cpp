// Reading the EL layout: the NFS-e in the RPS's structure, the compact note list, the RPS cases, and an
// RPS written by the layout read back.

#include "tests/nfse_reader/LeitoresTeste.h"
#include "tests/nfse_writer/ModeloExemplo.h"

#include "dfe/util/FxErros.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

// Reads the text into a new model that the caller owns and checks LerTexto's result against
// esperado, printing the XML when they differ. It uses EXPECT because the gtest ASSERT macros
// can't be used in a function that returns a value, so the model comes back even after a failed
// read and the caller's checks still run.
std::unique_ptr<TNFSe> ler(const QString &xml, bool esperado = true)
{
    auto n = std::make_unique<TNFSe>();
    EXPECT_EQ(LerTexto(*n, xml, P::proEL), esperado) << xml.toStdString();
    return n;
}

// Loads a sample answer and swaps each occurrence of de for para, not just the first. When de
// isn't in the sample the text comes back unchanged and without a warning, so de has to match the
// sample exactly.
QString trocado(const char *arquivo, const char *de, const char *para)
{
    return Resposta(arquivo).replace(QString::fromLatin1(de), QString::fromLatin1(para));
}

} // namespace

TEST(NFSeREL, IssuedNoteInTheRpsStructure)
{
    const auto n = ler(Resposta("EL_Nfse.xml"));
    // One identifier serves three fields: the key, the verification code and the link all hold it.
    EXPECT_EQ(n->ChaveNFSe, QStringLiteral("ELNFSE2026030500321"));
    EXPECT_EQ(n->CodigoVerificacao, n->ChaveNFSe);
    EXPECT_EQ(n->Link, n->ChaveNFSe);
    EXPECT_EQ(n->Numero, QStringLiteral("321"));
    EXPECT_EQ(n->DataEmissao, QDateTime(QDate(2026, 3, 5), QTime(9, 15)));
    // In an issued note, the RPS number and the record id both repeat the note's own number.
    // RpsCases shows them taking separate values when the document is an RPS.
    EXPECT_EQ(n->IdentificacaoRps.Numero, QStringLiteral("321"));
    EXPECT_EQ(n->InfID.ID, QStringLiteral("321"));
    EXPECT_EQ(n->IdentificacaoRps.Serie, QStringLiteral("A"));
    EXPECT_EQ(n->IdentificacaoRps.Tipo, TnfseTipoRPS::trCupom);
    EXPECT_EQ(n->Status, TnfseStatusRPS::srNormal);
    EXPECT_EQ(n->Cancelada, TnfseSimNao::snNao);

    EXPECT_EQ(n->NaturezaOperacao, TnfseNaturezaOperacao::no2);
    EXPECT_EQ(n->RegimeEspecialTributacao, TnfseRegimeEspecialTributacao::retMicroempresarioEmpresaPP);
    EXPECT_EQ(n->OptanteSimplesNacional, TnfseSimNao::snSim);
    EXPECT_EQ(n->IncentivadorCultural, TnfseSimNao::snNao);
    const TDadosPrestador &p = n->PrestadorServico;
    EXPECT_EQ(p.RazaoSocial, QStringLiteral("Prestadora Ltda"));
    EXPECT_EQ(p.NomeFantasia, QStringLiteral("Prestadora"));
    EXPECT_EQ(p.IdentificacaoPrestador.Cnpj, QStringLiteral("11222333000181"));
    EXPECT_EQ(p.IdentificacaoPrestador.InscricaoMunicipal, QStringLiteral("12345"));
    EXPECT_EQ(p.Endereco.Endereco, QStringLiteral("das Flores"));
    EXPECT_TRUE(p.Endereco.TipoLogradouro.isEmpty());
    EXPECT_EQ(p.Endereco.Numero, QStringLiteral("20"));
    EXPECT_EQ(p.Endereco.Complemento, QStringLiteral("Sala 1"));
    EXPECT_EQ(p.Endereco.Bairro, QStringLiteral("Centro"));
    EXPECT_EQ(p.Endereco.CodigoMunicipio, QStringLiteral("3205309"));
    EXPECT_EQ(p.Endereco.xMunicipio, QStringLiteral("VITORIA"));
    EXPECT_EQ(p.Endereco.UF, QStringLiteral("ES"));
    EXPECT_EQ(p.Endereco.CEP, QStringLiteral("29000000"));
    EXPECT_EQ(p.Contato.Telefone, QStringLiteral("2732221234"));
    EXPECT_EQ(p.Contato.Email, QStringLiteral("prestadora@example.com"));

    const TDadosTomador &t = n->Tomador;
    EXPECT_EQ(t.RazaoSocial, QStringLiteral("Cliente Exemplo"));
    EXPECT_EQ(t.IdentificacaoTomador.CpfCnpj, QStringLiteral("11144477735"));
    EXPECT_EQ(t.IdentificacaoTomador.InscricaoMunicipal, QStringLiteral("998877"));
    EXPECT_EQ(t.Endereco.xMunicipio, QStringLiteral("VILA VELHA"));
    EXPECT_EQ(t.Endereco.Bairro, QStringLiteral("Praia"));
    EXPECT_EQ(t.Contato.Email, QStringLiteral("cliente@example.com"));
    EXPECT_TRUE(t.Contato.Telefone.isEmpty());

    const TDadosServico &s = n->Servico;
    // The count is asserted, not just expected, because the lines below take items by index and
    // couldn't go on without them.
    ASSERT_EQ(s.ItemServico.Count(), 2);
    const auto *a = s.ItemServico.Items(0);
    // Both codes of an item come from a single code in the document, so they are equal after a
    // read.
    EXPECT_EQ(a->CodLCServ, QStringLiteral("1.07"));
    EXPECT_EQ(a->CodServ, QStringLiteral("1.07"));
    EXPECT_EQ(a->Unidade, QStringLiteral("HR"));
    EXPECT_EQ(a->Descricao, QStringLiteral("Suporte tecnico"));
    EXPECT_EQ(a->Discriminacao, a->Descricao);
    // Quantity 3 at a unit price of 10 gives a total of 30. ValorServicos of an item holds the
    // unit price, not the total, so adding it up over the items would not give the value of the
    // note.
    EXPECT_EQ(a->Quantidade, Currency::fromInt(3));
    EXPECT_EQ(a->ValorUnitario, Currency::fromInt(10));
    EXPECT_EQ(a->ValorServicos, Currency::fromInt(10));
    EXPECT_EQ(a->ValorTotal, Currency::fromInt(30));
    EXPECT_EQ(a->ValorIss, Currency::fromDouble(0.5));
    EXPECT_DOUBLE_EQ(a->Aliquota, 5);
    const auto *b = s.ItemServico.Items(1);
    EXPECT_EQ(b->ValorTotal, Currency::fromDouble(0.12));  // 0.125, to the even cent
    EXPECT_DOUBLE_EQ(b->Aliquota, 2.5);
    // The code, description and text at service level are single values although the note has two
    // items. RpsCases shows with three items that the last one supplies them.
    EXPECT_EQ(s.ItemListaServico, QStringLiteral("108"));
    EXPECT_EQ(s.Descricao, QStringLiteral("Treinamento"));
    EXPECT_EQ(s.Discriminacao, QStringLiteral("Treinamento"));

    const TValores &v = s.Valores;
    EXPECT_EQ(v.ValorServicos, Currency::fromInt(100));
    EXPECT_EQ(v.ValorDeducoes, Currency::fromInt(30));
    // The tax base is the service amount less the deductions: 100 - 30 = 70.
    EXPECT_EQ(v.BaseCalculo, Currency::fromInt(70));
    EXPECT_EQ(v.ValorPis, Currency::fromDouble(0.65));
    EXPECT_EQ(v.ValorCofins, Currency::fromInt(3));
    EXPECT_EQ(v.ValorInss, Currency::fromDouble(1.1));
    EXPECT_EQ(v.ValorIr, Currency::fromDouble(1.5));
    EXPECT_EQ(v.ValorCsll, Currency::fromInt(1));
    EXPECT_EQ(v.ValorIss, Currency::fromDouble(3.5));
    EXPECT_EQ(v.OutrasRetencoes, Currency::fromInt(2));
    // The net amount isn't worked out from the other fields. Taking PIS, COFINS, INSS, IR, CSLL
    // and the other withholdings, 9.25 together, from 100 would give 90.75, not 88.25.
    EXPECT_EQ(v.ValorLiquidoNfse, Currency::fromDouble(88.25));
    EXPECT_EQ(v.OutrosDescontos, Currency::fromDouble(0.5));
    EXPECT_EQ(n->OutrasInformacoes, QStringLiteral("Contrato 12"));
    // Not read back: the withholding flag keeps the model's default.
    EXPECT_EQ(v.IssRetido, TNFSe().Servico.Valores.IssRetido);
}

// Checks the total computed for an item, unit price times quantity, above all where the product
// falls exactly on half a cent.
TEST(NFSeREL, ItemTotalsRoundToTheEvenCent)
{
    // The ties go to the even cent: 0.25 x 0.5 = 0.125 gives 0.12, 0.35 x 0.5 = 0.175 gives 0.18,
    // 1.05 x 0.5 = 0.525 gives 0.52, and 0.01 x 0.5 = 0.005 gives 0. Rounding halves up would give
    // 0.13, 0.53 and 0.01 instead. The product 0.25 x 0.3 = 0.075 goes up to 0.08, since 8 is
    // even.
    const struct {
        const char *unitario, *quantidade;
        double total;
    } casos[] = {{"10.0000", "3.0000", 30}, {"0.2500", "0.5000", 0.12}, {"0.3500", "0.5000", 0.18},
                 {"0.2500", "0.3000", 0.08}, {"1.0500", "0.5000", 0.52}, {"0.0100", "0.5000", 0}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.unitario);
        QString xml = Resposta("EL_Nfse.xml");
        // These replacements rely on the first item of the sample having quantity 3.0000 and price
        // 10.0000. The first row puts the same values back, so it would pass even if nothing were
        // replaced; the other rows would not.
        xml.replace(QStringLiteral("<Quantidade>3.0000</Quantidade>"),
                    QStringLiteral("<Quantidade>%1</Quantidade>").arg(QString::fromLatin1(c.quantidade)));
        xml.replace(QStringLiteral("<ValorServico>10.0000</ValorServico>"),
                    QStringLiteral("<ValorServico>%1</ValorServico>").arg(QString::fromLatin1(c.unitario)));
        EXPECT_EQ(ler(xml)->Servico.ItemServico.Items(0)->ValorTotal, Currency::fromDouble(c.total));
    }
    // The shorter withholding name some answers carry.
    EXPECT_EQ(ler(trocado("EL_Nfse.xml", "ValorOutrasRetencoes>", "OutrasRetencoes>"))->Servico.Valores.OutrasRetencoes,
              Currency::fromInt(2));
}

// Covers the second form EL answers with, a short list entry holding number, code, date and
// situation. The variations below are all made by editing the same sample.
TEST(NFSeREL, CompactNoteList)
{
    const auto n = ler(Resposta("EL_notasFiscais.xml"));
    EXPECT_EQ(n->Numero, QStringLiteral("654"));
    EXPECT_EQ(n->CodigoVerificacao, QStringLiteral("ELNOTA2026030600654"));
    EXPECT_EQ(n->DataEmissao, QDateTime(QDate(2026, 3, 6), QTime(14, 5, 30)));
    EXPECT_EQ(n->IdentificacaoRps.Numero, QStringLiteral("15"));
    // The situation sets two fields, Cancelada and Status, and they have to change together.
    EXPECT_EQ(n->Cancelada, TnfseSimNao::snSim);
    EXPECT_EQ(n->Status, TnfseStatusRPS::srCancelado);

    // Only a capital A means cancelled. The comparison is case-sensitive, so "a" is a normal note,
    // as are any other letter tried here and an empty situation.
    const struct {
        const char *situacao;
        bool cancelada;
    } situacoes[] = {{"A", true}, {"E", false}, {"a", false}, {"", false}};
    for (const auto &c : situacoes) {
        SCOPED_TRACE(c.situacao);
        // The temporary byte array behind constData lives until the end of this whole statement,
        // so the pointer stays valid while trocado copies from it. Keeping the pointer in a
        // variable for a later statement would leave it dangling.
        const auto m = ler(trocado("EL_notasFiscais.xml", "<situacao>A</situacao>",
                                   QStringLiteral("<situacao>%1</situacao>").arg(QString::fromLatin1(c.situacao)).toLatin1().constData()));
        EXPECT_EQ(m->Cancelada, c.cancelada ? TnfseSimNao::snSim : TnfseSimNao::snNao);
        EXPECT_EQ(m->Status, c.cancelada ? TnfseStatusRPS::srCancelado : TnfseStatusRPS::srNormal);
    }
    // Without idNota the RPS id is the code; one note without the list's tag is read the same way.
    // Elements are looked for in the whole text: the first idNota present, else the first idRps.
    EXPECT_EQ(ler(trocado("EL_notasFiscais.xml", "<idNota>ELNOTA2026030600654</idNota>", ""))->CodigoVerificacao,
              QStringLiteral("ELNOTA2026030600655"));
    // Every idNota has to go before the reader falls back to idRps, because removing just the
    // first one made it take the next one in the text. The pattern stops at the next "<", so each
    // match stays within one element.
    QString semIdNota = Resposta("EL_notasFiscais.xml");
    semIdNota.remove(QRegularExpression(QStringLiteral("<idNota>[^<]*</idNota>")));
    EXPECT_EQ(ler(semIdNota)->CodigoVerificacao, QStringLiteral("ELRPS000000015A"));
    // The opening and closing tags are renamed separately, since the closing one has a slash and
    // doesn't match the first replacement. Both are needed to keep the text well formed.
    const auto so = ler(trocado("EL_notasFiscais.xml", "<notasFiscais>", "<lista>").replace(QStringLiteral("</notasFiscais>"),
                                                                                          QStringLiteral("</lista>")));
    EXPECT_EQ(so->Numero, QStringLiteral("654"));
    // Both forms' markers: the compact list wins.
    const auto ambos = ler(Resposta("EL_notasFiscais.xml") + Resposta("EL_Nfse.xml").remove(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    // The joined text holds note 654 in the list and note 321 in the RPS structure. Getting 654
    // with no items at all shows that the other form isn't merged in, as it would have brought two
    // items.
    EXPECT_EQ(ambos->Numero, QStringLiteral("654"));
    EXPECT_EQ(ambos->Servico.ItemServico.Count(), 0);

    // A date that is no date is said for its field; the rest of the note is still read.
    TNFSe data;
    // Here the faults come back as a list, one entry per field, so a bad date costs the note only
    // its date. This sample checks just the number of entries; RpsCases checks their wording.
    const QStringList erros = ErrosDaLeitura(data, trocado("EL_notasFiscais.xml", "2026-03-06T14:05:30", "ontem"), P::proEL);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_EQ(data.Numero, QStringLiteral("654"));
    EXPECT_EQ(data.CodigoVerificacao, QStringLiteral("ELNOTA2026030600654"));
    EXPECT_FALSE(data.DataEmissao.isValid());
}

// Text with none of the layout's markers gives false, and the model stays as it was: the number 5
// set beforehand survives although the text offers a 9.
TEST(NFSeREL, TextWithoutTheMarkersIsNotRead)
{
    TNFSe n;
    n.Numero = QStringLiteral("5");
    EXPECT_FALSE(LerTexto(n, QStringLiteral("<Nota><Numero>9</Numero></Nota>"), P::proEL));
    EXPECT_EQ(n.Numero, QStringLiteral("5"));
    EXPECT_TRUE(n.ChaveNFSe.isEmpty());
}

// Goes through the RPS form by editing one base text: which identification group is used, how
// status and type codes map, repeated reads, bad dates and an empty group.
TEST(NFSeREL, RpsCases)
{
    // The number given to arg fills all the %1 slots at once, so servico.arg(3) is an item with
    // code 1.03, text "Item 3" and value 3.0000. Each item can then be told apart by any of these
    // fields.
    const QString servico = QStringLiteral("<Servico><CodigoServico116>1.0%1</CodigoServico116><Quantidade>1.0000</Quantidade>"
                                           "<Descricao>Item %1</Descricao><Aliquota>0.0200</Aliquota>"
                                           "<ValorServico>%1.0000</ValorServico></Servico>");
    // The two identification groups carry different numbers and types, 15 and 2 against 99, 88 and
    // 3, so each result below shows which group it came from.
    const QString rps = QStringLiteral("<Rps><Id>00000000000015A</Id><DataEmissao>2026-03-04T10:20:30</DataEmissao>"
                                       "<IdentificacaoRps><Numero>15</Numero><Serie>A</Serie><Tipo>2</Tipo></IdentificacaoRps>"
                                       "<IdentificacaoNfse><Numero>99</Numero><NumeroRps>88</NumeroRps><Tipo>3</Tipo>"
                                       "</IdentificacaoNfse><Servicos>%1%2%3</Servicos><Status>2</Status></Rps>")
                            .arg(servico.arg(1), servico.arg(2), servico.arg(3));
    const auto n = ler(rps);
    // The Id is kept as written, leading zeros included, and also fills the key and the
    // verification code.
    EXPECT_EQ(n->InfID.ID, QStringLiteral("00000000000015A"));
    EXPECT_EQ(n->ChaveNFSe, n->InfID.ID);
    EXPECT_EQ(n->CodigoVerificacao, n->InfID.ID);
    EXPECT_EQ(n->DataEmissao, QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
    EXPECT_EQ(n->Status, TnfseStatusRPS::srCancelado);
    // Only IdentificacaoRps is read when both are present.
    EXPECT_EQ(n->IdentificacaoRps.Numero, QStringLiteral("15"));
    EXPECT_EQ(n->IdentificacaoRps.Serie, QStringLiteral("A"));
    // Type 2 maps to trNFConjugada. Further down, 3 maps to trCupom, and the unknown 7 falls back
    // to trRPS.
    EXPECT_EQ(n->IdentificacaoRps.Tipo, TnfseTipoRPS::trNFConjugada);
    // The note number would come from IdentificacaoNfse. That group is ignored here, so the field
    // stays empty and doesn't become 99.
    EXPECT_TRUE(n->Numero.isEmpty());
    ASSERT_EQ(n->Servico.ItemServico.Count(), 3);
    // With several items, the last one gives the service its description and code. The code loses
    // its dot on the way, so 1.03 becomes 103.
    EXPECT_EQ(n->Servico.Descricao, QStringLiteral("Item 3"));
    EXPECT_EQ(n->Servico.ItemListaServico, QStringLiteral("103"));
    // The rate is a fraction in the document and a percentage in the model: 0.0200 is read as 2.
    EXPECT_DOUBLE_EQ(n->Servico.ItemServico.Items(2)->Aliquota, 2);

    QString soNfse = rps;
    // The greedy pattern is enough because the text has a single IdentificacaoRps group and no
    // line breaks, which the dot would not match.
    soNfse.remove(QRegularExpression(QStringLiteral("<IdentificacaoRps>.*</IdentificacaoRps>")));
    const auto m = ler(soNfse);
    EXPECT_EQ(m->Numero, QStringLiteral("99"));
    EXPECT_EQ(m->IdentificacaoRps.Numero, QStringLiteral("88"));
    EXPECT_EQ(m->IdentificacaoRps.Tipo, TnfseTipoRPS::trCupom);

    // Only 2 means cancelled; another number or an empty status is read as normal and isn't
    // reported as a fault.
    const struct {
        const char *status;
        TnfseStatusRPS esperado;
    } status[] = {{"2", TnfseStatusRPS::srCancelado}, {"1", TnfseStatusRPS::srNormal}, {"4", TnfseStatusRPS::srNormal},
                  {"", TnfseStatusRPS::srNormal}};
    for (const auto &c : status) {
        QString x = rps;
        x.replace(QStringLiteral("<Status>2</Status>"), QStringLiteral("<Status>%1</Status>").arg(QString::fromLatin1(c.status)));
        EXPECT_EQ(ler(x)->Status, c.esperado) << c.status;
    }
    QString tipo = rps;
    // Only the type inside IdentificacaoRps is 2, so this leaves the type 3 of the other group
    // alone.
    tipo.replace(QStringLiteral("<Tipo>2</Tipo>"), QStringLiteral("<Tipo>7</Tipo>"));
    EXPECT_EQ(ler(tipo)->IdentificacaoRps.Tipo, TnfseTipoRPS::trRPS);

    // A second read replaces the items.
    TNFSe duas;
    // Both reads go into the same model. If the item list weren't emptied in between, the count
    // below would be 6.
    ASSERT_TRUE(LerTexto(duas, rps, P::proEL));
    ASSERT_TRUE(LerTexto(duas, rps, P::proEL));
    EXPECT_EQ(duas.Servico.ItemServico.Count(), 3);

    // A malformed or impossible date is noted for its field; the rest of the RPS is read.
    QString data = rps;
    // The first case has letters for the month and fails when the number is converted. The second
    // has the well-formed month 13 and fails when the date is put together. Their messages differ,
    // but both start with the element's tag.
    data.replace(QStringLiteral("2026-03-04T10:20:30"), QStringLiteral("2026-xx-04T10:20:30"));
    TNFSe ruim;
    EXPECT_EQ(ErrosDaLeitura(ruim, data, P::proEL),
              QStringList{QStringLiteral("<DataEmissao>: 'xx' não é um valor inteiro válido")});
    EXPECT_FALSE(ruim.DataEmissao.isValid());
    EXPECT_EQ(ruim.IdentificacaoRps.Numero, QStringLiteral("15"));
    // The text must start again from rps: the date was already changed above, and the next
    // replacement would find nothing to match.
    data = rps;
    data.replace(QStringLiteral("2026-03-04T10:20:30"), QStringLiteral("2026-13-04T10:20:30"));
    TNFSe impossivel;
    EXPECT_EQ(ErrosDaLeitura(impossivel, data, P::proEL),
              QStringList{QStringLiteral("<DataEmissao>: Data inválida: 4/13/2026")});
    EXPECT_EQ(impossivel.IdentificacaoRps.Numero, QStringLiteral("15"));

    // An Rps marker without the group itself: nothing read, still True.
    TNFSe vazio;
    // The marker alone is enough for the result to be true, unlike text without any marker, which
    // gives false. An empty id is how a caller can tell that nothing came in.
    EXPECT_TRUE(LerTexto(vazio, QStringLiteral("<Rps/>"), P::proEL));
    EXPECT_TRUE(vazio.InfID.ID.isEmpty());
}

// Fills a model, writes it as an EL RPS, reads that text into a second model and compares field by
// field, then writes the second model and expects the same text. A field that only one side
// handles shows up in one of these two comparisons.
TEST(NFSeIdaEVoltaOutros, ElRpsReadBack)
{
    TNFSe n;
    // This has to come first: the assignments below replace or add to the common sample, and
    // calling it later could undo them.
    PreencherModelo(n);
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    // Type and status are set to values other than trRPS and srNormal, which the reader falls back
    // on, so a tag lost in writing can't go unnoticed.
    n.IdentificacaoRps.Tipo = TnfseTipoRPS::trCupom;
    n.Status = TnfseStatusRPS::srCancelado;
    n.NaturezaOperacao = TnfseNaturezaOperacao::no3;
    n.RegimeEspecialTributacao = TnfseRegimeEspecialTributacao::retCooperativa;
    n.OptanteSimplesNacional = TnfseSimNao::snSim;
    n.IncentivadorCultural = TnfseSimNao::snSim;
    n.OutrasInformacoes = QStringLiteral("Contrato 12");
    n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
    n.IntermediarioServico.RazaoSocial = QStringLiteral("Agencia");
    // The document is given with punctuation on purpose; it is expected back as digits only,
    // 98765432000198.
    n.IntermediarioServico.CpfCnpj = QStringLiteral("98.765.432/0001-98");
    n.IntermediarioServico.InscricaoMunicipal = QStringLiteral("5566");
    n.PrestadorServico.RazaoSocial = QStringLiteral("Prestadora");
    n.PrestadorServico.NomeFantasia = QStringLiteral("Fantasia");
    n.PrestadorServico.Contato.Telefone = QStringLiteral("2732221234");
    n.PrestadorServico.Contato.Email = QStringLiteral("prestadora@example.com");
    n.PrestadorServico.Endereco.Endereco = QStringLiteral("Rua B");
    n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("3205309");
    n.Tomador.IdentificacaoTomador.InscricaoMunicipal = QStringLiteral("998877");
    n.Tomador.IdentificacaoTomador.InscricaoEstadual = QStringLiteral("7654321");
    n.Tomador.Endereco.Complemento = QStringLiteral("Sala 2");
    n.Servico.Valores.ValorDeducoes = Currency::fromInt(10);
    n.Servico.Valores.ValorPis = Currency::fromDouble(0.65);
    n.Servico.Valores.OutrasRetencoes = Currency::fromDouble(1.5);
    n.Servico.Valores.OutrosDescontos = Currency::fromDouble(0.25);
    // The values grow with i, so the items differ: the second has code 1.02, quantity 2, rate 5,
    // price 25 and ISS 0.62. Items swapped or read twice would fail the comparison.
    for (int i = 1; i <= 2; ++i) {
        auto *item = n.Servico.ItemServico.New();
        item->CodLCServ = QStringLiteral("1.0%1").arg(i);
        item->CodServ = item->CodLCServ;  // the reader takes the municipal code from the national one
        item->Discriminacao = QStringLiteral("Servico %1").arg(i);
        item->Quantidade = Currency::fromInt(i);
        item->Unidade = QStringLiteral("HR");
        item->Aliquota = 2.5 * i;
        item->ValorServicos = Currency::fromDouble(12.5 * i);
        item->ValorIss = Currency::fromDouble(0.31 * i);
    }
    const QString xml = EscreverTexto(n, P::proEL);

    TNFSe lido;
    ASSERT_TRUE(LerTexto(lido, xml, P::proEL)) << xml.toStdString();
    EXPECT_EQ(lido.InfID.ID, QStringLiteral("00000000000015A"));
    EXPECT_EQ(lido.DataEmissao, n.DataEmissao);
    EXPECT_EQ(lido.Status, n.Status);
    EXPECT_EQ(lido.IdentificacaoRps.Numero, n.IdentificacaoRps.Numero);
    EXPECT_EQ(lido.IdentificacaoRps.Serie, n.IdentificacaoRps.Serie);
    EXPECT_EQ(lido.IdentificacaoRps.Tipo, n.IdentificacaoRps.Tipo);
    EXPECT_EQ(lido.NaturezaOperacao, n.NaturezaOperacao);
    EXPECT_EQ(lido.RegimeEspecialTributacao, n.RegimeEspecialTributacao);
    EXPECT_EQ(lido.OptanteSimplesNacional, n.OptanteSimplesNacional);
    EXPECT_EQ(lido.IncentivadorCultural, n.IncentivadorCultural);
    EXPECT_EQ(lido.PrestadorServico.IdentificacaoPrestador.Cnpj, QStringLiteral("11222333000181"));
    // The expected registration comes from n.Prestador, but it is read into
    // PrestadorServico.IdentificacaoPrestador. The model has two places for the provider's data,
    // and the round trip moves this value from one to the other.
    EXPECT_EQ(lido.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal, n.Prestador.InscricaoMunicipal);
    EXPECT_EQ(lido.PrestadorServico.RazaoSocial, n.PrestadorServico.RazaoSocial);
    EXPECT_EQ(lido.PrestadorServico.NomeFantasia, n.PrestadorServico.NomeFantasia);
    EXPECT_EQ(lido.PrestadorServico.Endereco.Endereco, n.PrestadorServico.Endereco.Endereco);
    // Of the provider's municipality, the test itself sets only the code 3205309; the name
    // expected back is the upper-case VITORIA.
    EXPECT_EQ(lido.PrestadorServico.Endereco.xMunicipio, QStringLiteral("VITORIA"));
    EXPECT_EQ(lido.PrestadorServico.Contato.Telefone, n.PrestadorServico.Contato.Telefone);
    EXPECT_EQ(lido.PrestadorServico.Contato.Email, n.PrestadorServico.Contato.Email);
    EXPECT_EQ(lido.Tomador.RazaoSocial, n.Tomador.RazaoSocial);
    EXPECT_EQ(lido.Tomador.IdentificacaoTomador.CpfCnpj, QStringLiteral("12345678901"));
    EXPECT_EQ(lido.Tomador.IdentificacaoTomador.InscricaoMunicipal, QStringLiteral("998877"));
    EXPECT_EQ(lido.Tomador.IdentificacaoTomador.InscricaoEstadual, QStringLiteral("7654321"));
    EXPECT_EQ(lido.Tomador.Endereco.Endereco, n.Tomador.Endereco.Endereco);
    EXPECT_EQ(lido.Tomador.Endereco.Numero, n.Tomador.Endereco.Numero);
    EXPECT_EQ(lido.Tomador.Endereco.Complemento, n.Tomador.Endereco.Complemento);
    EXPECT_EQ(lido.Tomador.Endereco.Bairro, n.Tomador.Endereco.Bairro);
    EXPECT_EQ(lido.Tomador.Endereco.CodigoMunicipio, n.Tomador.Endereco.CodigoMunicipio);
    EXPECT_EQ(lido.Tomador.Endereco.xMunicipio, QStringLiteral("SAO PAULO"));
    EXPECT_EQ(lido.Tomador.Endereco.UF, n.Tomador.Endereco.UF);
    EXPECT_EQ(lido.Tomador.Endereco.CEP, QStringLiteral("01001000"));
    EXPECT_EQ(lido.Tomador.Contato.Email, n.Tomador.Contato.Email);
    ASSERT_EQ(lido.Servico.ItemServico.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Here a is the item as filled in and b the same position after reading, so the order of
        // the items is checked as well.
        const auto *a = n.Servico.ItemServico.Items(i);
        const auto *b = lido.Servico.ItemServico.Items(i);
        EXPECT_EQ(b->CodLCServ, a->CodLCServ);
        EXPECT_EQ(b->Discriminacao, a->Discriminacao);
        EXPECT_EQ(b->Quantidade, a->Quantidade);
        EXPECT_EQ(b->Unidade, a->Unidade);
        EXPECT_DOUBLE_EQ(b->Aliquota, a->Aliquota);
        EXPECT_EQ(b->ValorServicos, a->ValorServicos);
        EXPECT_EQ(b->ValorIss, a->ValorIss);
    }
    // The text at service level is that of the last item, not a join of both.
    EXPECT_EQ(lido.Servico.Discriminacao, QStringLiteral("Servico 2"));
    const TValores &v = lido.Servico.Valores;
    EXPECT_EQ(v.ValorServicos, n.Servico.Valores.ValorServicos);
    EXPECT_EQ(v.ValorDeducoes, n.Servico.Valores.ValorDeducoes);
    EXPECT_EQ(v.BaseCalculo, Currency::fromInt(90));
    EXPECT_EQ(v.ValorIss, n.Servico.Valores.ValorIss);
    EXPECT_EQ(v.ValorPis, n.Servico.Valores.ValorPis);
    EXPECT_EQ(v.OutrasRetencoes, n.Servico.Valores.OutrasRetencoes);
    EXPECT_EQ(v.OutrosDescontos, n.Servico.Valores.OutrosDescontos);
    EXPECT_EQ(v.ValorLiquidoNfse, n.Servico.Valores.ValorLiquidoNfse);
    EXPECT_EQ(lido.OutrasInformacoes, n.OutrasInformacoes);
    // The written RPS brings the withholding back, whereas the issued note read in the first test
    // leaves this field at its default.
    EXPECT_EQ(lido.Servico.Valores.IssRetido, TnfseSituacaoTributaria::stRetencao);
    EXPECT_EQ(lido.IntermediarioServico.RazaoSocial, n.IntermediarioServico.RazaoSocial);
    EXPECT_EQ(lido.IntermediarioServico.CpfCnpj, QStringLiteral("98765432000198"));
    EXPECT_EQ(lido.IntermediarioServico.InscricaoMunicipal, n.IntermediarioServico.InscricaoMunicipal);

    // What was read writes the same RPS again, the provider's document and registration included.
    EXPECT_EQ(EscreverTexto(lido, P::proEL).toStdString(), xml.toStdString());
}
