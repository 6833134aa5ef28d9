/*
 * Gathers the data of a paper note from the sale state, the NF-e tab and the database. It first
 * takes the full snapshot with notaDaVenda, because the nature and the duplicates come from the
 * same assembly classes that serve the NF-e. Whether the header form exists decides the source of
 * nature and transporter: the form's header, or the stored note found by its number. The
 * observations come from the stored note on either path, so the connection must be set and the
 * note already saved.
 */
#include "emission/venda/NotaPapelDaVenda.h"

#include "domain/model/ChavesInstalacao.h"
#include "domain/model/DocumentosVenda.h"
#include "domain/model/ItemNF.h"
#include "emission/assembly/MontagemCabecalho.h"
#include "emission/assembly/MontagemPagamento.h"
#include "emission/state/ConfiguracaoEmissao.h"
#include "sale/state/Servicos.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

EntradaNotaPapel::Chave chaveDaEmpresa(const QString& empresa) {
  const TChavesInstalacao& c = TChavesInstalacao::instancia();
  // Rule A is tested first, so a company listed under both rules gets A.
  if (c.empresaNaRegra(QStringLiteral("notaPapelChaveA"), empresa)) return EntradaNotaPapel::Chave::A;
  if (c.empresaNaRegra(QStringLiteral("notaPapelChaveB"), empresa)) return EntradaNotaPapel::Chave::B;
  return EntradaNotaPapel::Chave::Nenhuma;
}

void caixasDaAba(const VendaNaTela& v, EntradaNotaPapel& n) {
  // A missing callback gives empty texts and unticked boxes instead of failing.
  const auto campo = [&](const char* nome) { return v.textoDoCampo ? v.textoDoCampo(QString::fromLatin1(nome)) : QString(); };
  // Unlike the helper of the same name in NotaDaVenda.cpp, this one does not look at isNFC.
  const auto marcada = [&](const char* nome) { return v.caixaMarcada && v.caixaMarcada(QString::fromLatin1(nome)); };
  n.gerarFinanceiro = marcada("CkbDuplicata");
  n.comDataSaida = marcada("CkbDtSaida");
  n.comprasNet = marcada("chkComprasNet");
  n.baseICMS = campo("EdtBaseCalculoICMS");
  n.valorICMS = campo("EdtValorIcms");
  n.subTotal = campo("EdtSubTotal");
  n.frete = campo("EdtVlFrete");
  n.seguro = campo("edtvlSeguro");
  n.outrasDespesas = campo("EdtOutrasDesp");
  n.total = campo("EdtTotal");
  n.desconto = campo("EdtDesconto");
  n.especie = campo("EdtEspecieNota");
  n.marca = campo("EdtMarcaNota");
  n.pesoBruto = campo("EdtPesoBruto");
  n.pesoLiquido = campo("EdtPesoLiquido");
  n.numeracaoVolumes = campo("EdtNumeroNota");
  n.quantidadeVolumes = campo("EdtQtdNota");
}

}  // namespace

EntradaNotaPapel notaPapelDaVenda(const VendaNaTela& v) {
  const EstadoPrincipal& e = *v.estado;
  EntradaNotaPapel n;
  // A missing list gives a note without lines, and null entries are skipped.
  if (e.listas.listaDeItensNF)
    for (const auto& i : *e.listas.listaDeItensNF)
      if (i)
        n.itens.push_back({i->_isProduto, i->_codigo, i->_descricao, i->_unidade, i->_CFOP, i->_CST_ICMS, i->_quantidade,
                           i->_precoUnitario, i->_pAliquota_ICMS, i->_precoTotal});
  n.numeroDaNota = e.numeroDaNota;
  // Without a recipient these fields keep their initial values.
  if (const TDestinatario2G* d = e.dest.get()) {
    n.codigo = d->_CODIGO, n.nome = d->_xNome, n.logradouro = d->_xLgr, n.numero = d->_nro, n.bairro = d->_xBairro;
    n.cep = d->_CEP, n.municipio = d->_xMun, n.uf = d->_UF, n.fone = d->_fone, n.ie = d->_IE, n.cnpj = d->_CNPJ, n.cpf = d->_CPF;
  }
  n.cnpjEmitente = e.cnpjEmitente;
  n.chave = chaveDaEmpresa(e.vEmpresa);
  n.casasQtd = e.vCasasQtd;
  n.casasPreco = e.vCasasPreco;
  // List, emptiness and first entry are all tested, in this order, before the number is read.
  if (e.listas.listaDeCupons && !e.listas.listaDeCupons->empty() && e.listas.listaDeCupons->front())
    n.primeiroCupom = e.listas.listaDeCupons->front()->_numero;
  if (e.totaisNF) n.totalNF = e.totaisNF->_vTotalNF;
  caixasDaAba(v, n);
  const CabecalhoNFe& cab = e.cabecalho;
  // The same fallback as in the NF-e header, so both forms of the note carry today's date when
  // none was set.
  n.emissao = cab.emissao.isValid() ? cab.emissao : QDate::currentDate();
  n.saida = cab.saida;
  // Taken whatever the path: the header part serves the nature below, the payment part the
  // duplicates.
  NotaDaTela tela = notaDaVenda(v);
  const bool comFormulario = v.dialogos && v.dialogos->janelaDestinatarioExiste();
  if (comFormulario) {
    n.natureza = MontagemCabecalho(tela.cabecalho).getNaturezaOperacao();
    // The freight choice's first item is the issuer's account.
    n.fretePorConta = cab.modFrete == 0 ? QStringLiteral("1") : QStringLiteral("2");
    const TransportadorNFe& t = cab.transportador;
    n.transportador = {t.nome, cab.placa, cab.ufPlaca, t.cpfCnpj, t.endereco, t.cidade, t.uf, t.ieRg};
  } else {
    // With no form to read, the note number is the key to what was stored.
    n.natureza = naturezaPeloStatus(*v.conexao, e.numeroDaNota);
    n.transportador = transportadorDaNota(*v.conexao, e.numeroDaNota);
  }
  // No additional-data window in this version: the stored note's lines.
  n.observacoes = observacoesDaNota(*v.conexao, e.numeroDaNota);
  // With a header form the duplicates depend on the "CkbFatura" box; without one they are looked
  // for in any case.
  if (!comFormulario || (v.caixaMarcada && v.caixaMarcada(QStringLiteral("CkbFatura")))) {
    // The assembly needs a payment list to work with; nothing here reads it, only the duplicates
    // are kept.
    QList<nota::Ref<nota::TdetPag>> pagamentos;
    // No result means no duplicates, and the list on the note stays empty.
    if (const auto dups = MontagemPagamento(tela.pagamento, pagamentos).getListaDuplicataFD())
      for (const auto& d : *dups) n.duplicatas.push_back({d->_nDup, d->_dVenc.date(), d->_vDup});
  }
  return n;
}
