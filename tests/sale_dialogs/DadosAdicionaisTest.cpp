// The note's additional data composed from the sale: the rules by row, each with the sale that
// triggers it and the lines it adds in their place, the placeholders, the once-only texts, the
// coupon wording and the credit lines a CSOSN's own text suppresses.
#include <gtest/gtest.h>

#include "sale/dialogs/DadosAdicionais.h"

namespace saledialogstest {
namespace {

// Holds one sale together with the NotaDadosAdicionais that points into it. The constructor stores
// the addresses of its own members in n, so an object must stay where it was built: after a copy
// or a move, n would still point at the old object's lists and totals. The delivery place and the
// hospital data are not linked by the constructor; the rows that need them set those pointers
// themselves.
struct Venda {
  Lista<TItemNF> itens;
  TImpostosNF totais;
  TDestinatario2G dest;
  Lista<TNotaReferenciada> referenciadas;
  Lista<TCupomFiscal> cupons;
  Lista<TPedido> pedidos;
  Lista<TMensagemNCM> mensagens;
  TEnderecoEntrega entrega;
  THospitalar hospitalar;
  NotaDadosAdicionais n;
  // Starts from a sale that triggers no rule, which the first row proves by expecting an empty
  // list. Store and recipient are both in SE, the company type is R and the nature is 0, so a row
  // changes just the fields its rule depends on and the expected lines can be traced to them.
  Venda() {
    dest._UF = QStringLiteral("SE");
    n.itens = &itens;
    n.totais = &totais;
    n.dest = &dest;
    n.referenciadas = &referenciadas;
    n.cupons = &cupons;
    n.pedidos = &pedidos;
    n.mensagensNCM = &mensagens;
    n.vEstado = QStringLiteral("SE");
    n.vTipoEmpresa = QStringLiteral("R");
    n.abaNFe = true;
    n.natureza = 0;
  }
  // Adds a product item and returns a reference to it, so that a row can set further fields in the
  // same statement. The item lives on the heap behind a unique_ptr, so the reference stays valid
  // when later items make the list grow. The return goes through back() because i is empty once it
  // has been moved into the list.
  TItemNF& item(const char* cst, double total, const char* cfop = "5102") {
    auto i = std::make_unique<TItemNF>();
    i->_isProduto = true;
    i->_CST_ICMS = QString::fromLatin1(cst);
    i->_precoTotal = Currency::fromDouble(total);
    i->_CFOP = QString::fromLatin1(cfop);
    itens.push_back(std::move(i));
    return *itens.back();
  }
  // Composes from the current contents on each call, since n holds pointers and not copies; a test
  // may change totais or itens between two calls and see the effect.
  QStringList compor() const { return comporDadosAdicionais(n); }
};

// One row of the table. preparar changes a fresh Venda and esperado holds the complete result in
// order, so a row also fails on an extra line, a missing one or a changed space.
struct Caso {
  const char* linha;
  std::function<void(Venda&)> preparar;
  QStringList esperado;
};

TEST(TFrmObs, ComposicaoPorRegra) {
  const Caso casos[] = {
      {"nada se aplica", [](Venda&) {}, {}},
      {"1: acordo de 4%",
       [](Venda& v) {
         v.n.regras.acordo4 = true;
         v.n.regras.numeroAcordo4 = QStringLiteral("123/2020");
         v.dest._tipoDestinatario = QStringLiteral("PF - CONSUMIDOR");
         // Just the CST 060 item enters the sum: 4% of 250 is 10,00, while counting the 99 of the
         // CST 000 item as well would give 13,96.
         v.item("060", 250);
         v.item("000", 99);
       },
       {QStringLiteral(" ALIQUOTA DE ICMS DE 4% CONF. CLAUSULA 2ª INCISO II DO TERMO DE ACORDO 123/2020,NO VALOR DE R$ 10,00")}},
      {"2: Alagoas com DIFAL",
       [](Venda& v) {
         v.n.regras.acordo4 = true;
         // The recipient's state moves from SE to AL and the DIFAL lines appear. The origin share
         // is left unset and still prints as 0,00: a zero there does not drop the line.
         v.dest._UF = QStringLiteral("AL");
         v.n.ieSubstituto = QStringLiteral("240000001");
         v.totais._vICMSUFDest_Opc = Currency::fromDouble(3);
       },
       {QStringLiteral("Inscrição estadual em Alagoas: 240000001. O ICMS DIFAL será recolhido apuração no mês subsequente. "),
        QStringLiteral("Valor do ICMS DIFAL para a UF de origem: 0,00"),
        QStringLiteral("Valor do ICMS DIFAL para a UF de destino: 3,00")}},
      {"3 e 4: Funrural",
       [](Venda& v) {
         // Both flags are on, so the same amount is written in two wordings: 1.5% of 1000 is 15,00
         // and the net is 985,00.
         v.n.regras.funruralEmpresa = v.n.regras.funruralCnpj = true;
         v.dest._CNPJ = QStringLiteral("11222333000181");
         v.totais._vTotalNF = Currency::fromDouble(1000);
       },
       {QStringLiteral("Valor dos Produtos: 1000,00"), QStringLiteral("Valor do Funrural.: 15,00"),
        QStringLiteral("Valor da Nota.....: 985,00"),
        QStringLiteral("Funrural retido nos termos da Lei 8.212/91, Art. 25, I e II e Lei 9.528/97, Art. 6°."),
        QStringLiteral("Valor do FUNRURAL: R$ 15,00 (1,5%), Valor líquido à receber: R$ 985,00")}},
      {"5: IPI devolvido", [](Venda& v) { v.totais._vIPIDevol = 12.5; },
       {QStringLiteral("IPI no valor de: 12,50 para efeito de crédito")}},
      {"6 e 7: uma vez por nota",
       [](Venda& v) {
         v.n.regras.morvek = true;
         // Two items meet the conditions and the callbacks accept whatever item they get, yet each
         // text is expected once: a repeated match must not repeat the line.
         v.item("040", 1);
         v.item("040", 1);
         v.n.regraX40 = [](const TItemNF&) { return true; };
         v.n.regraX20 = [](const TItemNF&) { return true; };
       },
       {QStringLiteral("Isencao do ICMS nos termos do Anexo I, Parte II, item 35 do RICMS/AL"),
        QStringLiteral("Redução na base de cálculo nos termos do Anexo II, item 11 do RICMS/AL")}},
      {"8: endereço de entrega",
       [](Venda& v) {
         v.entrega._logradouro = QStringLiteral("RUA A");
         v.entrega._numero = QStringLiteral("10");
         v.entrega._bairro = QStringLiteral("CENTRO");
         v.entrega._cidade = QStringLiteral("ARACAJU");
         v.entrega._uf = QStringLiteral("SE");
         // Points at the Venda's own member, so it stays valid for as long as v does. Without this
         // line the composition could not reach the fields filled above.
         v.n.enderecoEntrega = &v.entrega;
       },
       {QStringLiteral("Endereco de entrega: RUA A, Numero 10, Bairro: CENTRO, Cidade ARACAJU-SE")}},
      {"9: dados hospitalares",
       [](Venda& v) {
         v.n.tipoAtividade = QStringLiteral("H");
         v.hospitalar._nomePaciente = QStringLiteral("JOSE DA SILVA");
         // 10 December 2026 must print as 10/12/2026, day first. The attendance number is left
         // unset in this row and gets no line.
         v.hospitalar._dataUsoMaterial = QDateTime(QDate(2026, 12, 10), QTime(0, 0));
         v.hospitalar._nomeHospital = QStringLiteral("SANTA CASA");
         v.n.nomeMedico = QStringLiteral("DR. PAULO");
         v.n.hospitalar = &v.hospitalar;
       },
       {QStringLiteral(" Paciente: JOSE DA SILVA"), QStringLiteral(" Data de uso material: 10/12/2026"),
        QStringLiteral(" Médico...: DR. PAULO"), QStringLiteral(" Hospital.: SANTA CASA")}},
      {"9: data de uso até 01/01/2015 não sai",
       [](Venda& v) {
         v.n.tipoAtividade = QStringLiteral("H");
         v.hospitalar._atendimento = QStringLiteral("A-77");
         // The limit itself counts as no date: 01/01/2015 gives no line. Patient, doctor and
         // hospital are unset and leave none either, so the attendance number stands alone.
         v.hospitalar._dataUsoMaterial = QDateTime(QDate(2015, 1, 1), QTime(0, 0));
         v.n.hospitalar = &v.hospitalar;
       },
       {QStringLiteral(" Atendimento: A-77")}},
      {"11: reduções do atacadista, a de 36,84 uma vez",
       [](Venda& v) {
         v.n.regras.atacadista = true;
         v.n.regras.numeroAcordoAtacadista = QStringLiteral("55");
         // Four items, two lines: each rate is announced once although two items carry it. The
         // line for 36.84 reads 36,842%, so its figure is not simply the item's field printed with
         // two decimals.
         v.item("020", 1)._pRedBC_ICMS = 36.84;
         v.item("020", 1)._pRedBC_ICMS = 36.84;
         v.item("020", 1)._pRedBC_ICMS = 47.37;
         v.item("020", 1)._pRedBC_ICMS = 47.37;
       },
       {QStringLiteral(" BASE DE CALCULO DO ICMS REDUZIDA EM 36,842% CONFORME TERMO DE ACORDO ATACADISTA Nº 55 E DECRETO 7.799/00 ART. 1º E 2º."),
        QStringLiteral(" BASE DE CALCULO DO ICMS REDUZIDA EM 47,37% CONFORME TERMO DE ACORDO ATACADISTA Nº 55 E DECRETO 7.799/00 ART. 1º E 2º.")}},
      {"13 e 16: fundos de pobreza",
       [](Venda& v) {
         // 4.5 gives two lines, the participation text and the amount, while 1.25 gives the single
         // ST line.
         v.totais._vFCP = 4.5;
         v.totais._vFCPST = 1.25;
       },
       {QStringLiteral("Contribuinte participante do FCP"), QStringLiteral("Valor do Fundo de Combate a Pobreza: 4,50"),
        QStringLiteral("Valor total do FCP ST: R$ 1,25")}},
      {"14: ICMS desonerado com SUFRAMA em SE",
       [](Venda& v) {
         v.dest._ISUF = QStringLiteral("200400");
         v.totais._vIcmsDesonerado = Currency::fromDouble(7);
       },
       {QStringLiteral("SUFARMA do destinatario: 200400"),
        QStringLiteral("ICMS isento CFE anexo I, item 7 do RICMS/SE decreto 214002002 IPI isento CFE art. 81 do decreto 7.212/2010."),
        QStringLiteral("Valor do ICMS Desonerado: 7,00")}},
      {"18: retorno de consignação",
       [](Venda& v) {
         // The item's CFOP 1918 belongs to the consignment return. The two references then show
         // both forms of the line: number, date and key for the first, the key alone for the
         // second, whose number and date are empty.
         v.item("000", 10, "1918");
         auto a = std::make_unique<TNotaReferenciada>();
         a->_numero = QStringLiteral("000101");
         a->_emissao = QStringLiteral("02/11/2026");
         a->_chaveAcesso = QStringLiteral("K1");
         v.referenciadas.push_back(std::move(a));
         auto b = std::make_unique<TNotaReferenciada>();
         b->_chaveAcesso = QStringLiteral("K2");
         v.referenciadas.push_back(std::move(b));
       },
       {QStringLiteral("Devolucao de remessa enviada em consignacao conforme: "),
        QStringLiteral("NF: 000101 de 02/11/2026 chave: K1"), QStringLiteral("Nota fiscal de chave: K2")}},
      {"20 e 21: mensagens do NCM, texto do CST com @6 uma vez",
       [](Venda& v) {
         v.n.cstsDaTabela = {QStringLiteral("060"), QStringLiteral("000")};
         // Both items carry the same CST text. @6 becomes the sum of their totals, 40.50 + 40.50 =
         // 81,00, and the text is written once; replacing it item by item would print 40,50 twice.
         for (int k = 0; k < 2; ++k) {
           TItemNF& i = v.item("060", 40.5);
           i._observacao_CST_ICMS = QStringLiteral("ICMS ST retido sobre R$ @6");
           i._codigo_NCM = 9;
         }
         auto m = std::make_unique<TMensagemNCM>();
         m->codigo = 9;
         m->observacao_NCM = QStringLiteral("Produto monofásico");
         v.mensagens.push_back(std::move(m));
         auto sem = std::make_unique<TMensagemNCM>();
         sem->codigo = 8;  // no item has it any more
         sem->observacao_NCM = QStringLiteral("Outro");
         v.mensagens.push_back(std::move(sem));
       },
       {QStringLiteral("Produto monofásico"), QStringLiteral("ICMS ST retido sobre R$ 81,00")}},
      {"22: marcadores",
       [](Venda& v) {
         // These markers are filled from the note's totals and not from the item, whose own total
         // is 1. The IPI of zero still turns @4 into 0,00 instead of leaving the marker or a gap.
         v.item("000", 1)._observacao_CST_ICMS = QStringLiteral("Total @1, ICMS @2, produtos @3, IPI @4, base @5, desconto @9");
         v.totais._vTotalNF = Currency::fromDouble(90);
         v.totais._vIcmsProdutos = Currency::fromDouble(16.2);
         v.totais._vTotalProdutos = Currency::fromDouble(100);
         v.totais._vIpiProdutos = Currency::fromDouble(0);
         v.totais._vBcIcmsProdutos = Currency::fromDouble(90);
         v.totais._vDesconto = Currency::fromDouble(10);
       },
       {QStringLiteral("Total 90,00, ICMS 16,20, produtos 100,00, IPI 0,00, base 90,00, desconto 10,00")}},
      {"24: Simples Nacional sem crédito",
       [](Venda& v) { v.n.vTipoEmpresa = QStringLiteral("S"); },
       {QStringLiteral(" Documento emitido por ME ou EPP optante pelo Simples Nacional não gera direito a crédito fiscal de ICMS. ")}},
      {"25: um cupom de 7 caracteres",
       [](Venda& v) {
         // A single number of 7 characters selects the wording that names the fiscal coupon. The
         // numbers of the next row have 2 and 4 characters; they get the NFC-e wording and are
         // joined by a comma and a space.
         auto c = std::make_unique<TCupomFiscal>();
         c->_numero = QStringLiteral("0001234");
         v.cupons.push_back(std::move(c));
       },
       {QStringLiteral(" Impostos pagos no(s) cupom(ns) fiscal(is) / NFC-e de número:  0001234")}},
      {"25: outros números",
       [](Venda& v) {
         for (const char* n : {"12", "3456"}) {
           auto c = std::make_unique<TCupomFiscal>();
           c->_numero = QString::fromLatin1(n);
           v.cupons.push_back(std::move(c));
         }
       },
       {QStringLiteral(" Impostos pagos na(s) NFC-e de número:  12, 3456")}},
      {"28: crédito do Simples",
       [](Venda& v) {
         // The amounts add up, 2.50 + 3.00 = 5,50, but the rates do not: the line shows 3,00%, the
         // rate of the last item, which is also the highest here. The company type stays R, so
         // these lines do not depend on type S.
         TItemNF& a = v.item("0101", 100);
         a._vCredICMSSN = 2.5;
         a._pCredSN = 2.5;
         TItemNF& b = v.item("0101", 100);
         b._vCredICMSSN = 3;
         b._pCredSN = 3;
       },
       {QStringLiteral(" Permite o aproveitamento do crédito de ICMS no valor de R$ 5,50"),
        QStringLiteral(" Correspondente à alíquota de 3,00%, nos termos do art. 23 da Lei Complementar n° 123, de 2006")}},
      {"21 e 28: o texto do CSOSN 101 suprime o crédito",
       [](Venda& v) {
         // The item's own text takes the place of the two credit lines of the row above. @7 is
         // filled from the credit amount, 2,50; _pCredSN is not set, so @8 reads 0,00.
         TItemNF& a = v.item("0101", 100);
         a._vCredICMSSN = 2.5;
         a._observacao_CST_ICMS = QStringLiteral("Crédito de @7 à taxa de @8");
       },
       {QStringLiteral("Crédito de 2,50 à taxa de 0,00")}},
      {"29 e 30: observação do pedido e mensagens",
       [](Venda& v) {
         // The order's remark precedes the additional messages, for which this row sets both the
         // flag and the list.
         auto p = std::make_unique<TPedido>();
         p->_observacao = QStringLiteral("ENTREGAR PELA MANHA");
         v.pedidos.push_back(std::move(p));
         v.n.regras.mensagensAdicionais = true;
         v.n.mensagensAdicionais = {QStringLiteral("Cliente especial")};
       },
       {QStringLiteral("ENTREGAR PELA MANHA"), QStringLiteral("Cliente especial")}},
  };
  // A new Venda for each row keeps one rule's data from leaking into the next. EXPECT_EQ lets the
  // remaining rows run after a failure, and linha tells which row it was, since they share one
  // check.
  for (const Caso& c : casos) {
    Venda v;
    c.preparar(v);
    EXPECT_EQ(v.compor(), c.esperado) << c.linha;
  }
}

TEST(TFrmObs, TextosAgropecuariosSoComOMemoVazio) {
  Venda v;
  v.n.tipoAtividade = QStringLiteral("D");
  v.n.agropecuario.ufLoja = v.n.agropecuario.ufDestinatario = QStringLiteral("SE");
  v.item("040", 100)._nomeGrupo = QStringLiteral("DEFENSIVOS");
  const QStringList so = v.compor();
  // Calling front() on an empty list is undefined behaviour, so the test stops here rather than
  // read it on the next line.
  ASSERT_FALSE(so.isEmpty());
  EXPECT_TRUE(so.front().startsWith(QStringLiteral("Isencao do ICMS conforme Item 42"))) << so.front().toStdString();
  v.totais._vIPIDevol = 1;  // a line before them: the family texts are left out
  const QStringList com = v.compor();
  EXPECT_EQ(com, QStringList{QStringLiteral("IPI no valor de: 1,00 para efeito de crédito")});
}

}  // namespace
}  // namespace saledialogstest
