/*
 * Pins down how a new TNFSe starts out and how its lists own their items. The lists come in two
 * kinds: ItemServico, Parcelas and Quartos are plain members, while email, Despesa, Deducao and
 * AssinaComChaveParams are reached through an accessor call. New() adds an item and hands back a
 * pointer to it, and Items() throws EFxErroIndice for an index outside the list. Setters replace a
 * whole list, taking a moved collection for the first kind and a unique_ptr for the second.
 */
#include "nfse/model/TNFSe.h"

#include "dfe/util/FxErros.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;

namespace {

TEST(ModeloNFSe, PadroesDeUmaNotaNova)
{
    // The note is const, so the accessor calls below also prove that the lists can be read from a
    // const note.
    const TNFSe n;
    EXPECT_EQ(n.ModeloNFSe, "55");
    EXPECT_EQ(n.NaturezaOperacao, TnfseNaturezaOperacao::no1);
    EXPECT_EQ(n.RegimeEspecialTributacao, TnfseRegimeEspecialTributacao::retNenhum);
    for (TnfseSimNao v : {n.OptanteSimplesNacional, n.IncentivadorCultural, n.OptanteMEISimei, n.Cancelada})
        EXPECT_EQ(v, TnfseSimNao::snNao);
    EXPECT_EQ(n.Servico.Valores.IssRetido, TnfseSituacaoTributaria::stNormal);
    EXPECT_EQ(n.EmpreitadaGlobal, TnfseTEmpreitadaGlobal::EgOutros);
    EXPECT_EQ(n.TipoEmissao, TnfseTEmissao::teNormalNFSe);
    EXPECT_EQ(n.Status, TnfseStatusRPS::srNormal);
    EXPECT_EQ(n.IdentificacaoRps.Tipo, TnfseTipoRPS::trRPS);
    EXPECT_EQ(n.RpsSubstituido.Tipo, TnfseTipoRPS::trRPS);
    EXPECT_EQ(n.LogradouLocalPrestacaoServico, TnfseLogradouroLocalPrestacaoServico::llpTomador);
    EXPECT_EQ(n.Canhoto, TnfseCanhoto::tcNenhum);
    EXPECT_EQ(n.RegRec, TnfseRegRec::regNenhum);
    EXPECT_EQ(n.FrmRec, TnfseFrmRec::frmNenhum);
    // A date that was never set is an invalid QDateTime, so callers test isValid() and need no
    // sentinel date.
    EXPECT_FALSE(n.DataEmissao.isValid());
    EXPECT_FALSE(n.NfseCancelamento.DataHora.isValid());
    EXPECT_TRUE(n.ValorCredito.isZero());
    EXPECT_TRUE(n.Numero.isEmpty() && n.CodigoVerificacao.isEmpty() && n.Prestador.Cnpj.isEmpty());
    EXPECT_TRUE(n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal.isEmpty());
    EXPECT_EQ(n.Servico.ItemServico.Count(), 0);
    EXPECT_EQ(n.Servico.Deducao().Count(), 0);
    EXPECT_EQ(n.CondicaoPagamento.Parcelas.Count(), 0);
    EXPECT_EQ(n.Quartos.Count(), 0);
    EXPECT_EQ(n.Despesa().Count(), 0);
    EXPECT_EQ(n.email().Count(), 0);
    EXPECT_EQ(n.AssinaComChaveParams().Count(), 0);
}

TEST(ModeloNFSe, ItemNovoEIndiceForaDaLista)
{
    TNFSe n;
    TItemServicoCollectionItem *item = n.Servico.ItemServico.New();
    EXPECT_EQ(item->Unidade, "UN");
    EXPECT_TRUE(item->Codigo.isEmpty());
    EXPECT_TRUE(item->CodServ.isEmpty());
    // The pointer from New() is the stored item itself, so changes made through it show up in the
    // list.
    EXPECT_EQ(n.Servico.ItemServico.Items(0), item);

    n.email().New()->emailCC = QStringLiteral("a@b.com");
    n.Quartos.New();
    n.Despesa().New();
    n.AssinaComChaveParams().New();
    n.Servico.Deducao().New();
    n.CondicaoPagamento.Parcelas.New();
    // With one item in the list the only valid index is 0; index 1, equal to Count(), must already
    // throw, and so must -1 below.
    EXPECT_THROW(n.Servico.ItemServico.Items(1), EFxErroIndice);
    EXPECT_THROW(n.email().Items(1), EFxErroIndice);
    EXPECT_THROW(n.Quartos.Items(1), EFxErroIndice);
    EXPECT_THROW(n.Despesa().Items(1), EFxErroIndice);
    EXPECT_THROW(n.AssinaComChaveParams().Items(1), EFxErroIndice);
    EXPECT_THROW(n.Servico.Deducao().Items(1), EFxErroIndice);
    EXPECT_THROW(n.CondicaoPagamento.Parcelas.Items(-1), EFxErroIndice);
    // The failed lookups must leave the lists as they were: same count, same item address, same
    // contents.
    EXPECT_EQ(n.Servico.ItemServico.Count(), 1);
    EXPECT_EQ(n.Servico.ItemServico.Items(0), item);
    EXPECT_EQ(n.email().Items(0)->emailCC, "a@b.com");
}

// The sanitizer build reports an item freed twice or never.
TEST(ModeloNFSe, ItensAssumidosSaoLiberadosUmaVez)
{
    TNFSe n;
    // This item is in the list before the replacement, so the setter has something old to release.
    n.Servico.ItemServico.New()->Codigo = QStringLiteral("velho");
    TItemServicoCollection outra;
    TItemServicoCollectionItem *primeiro = outra.New();
    primeiro->Codigo = QStringLiteral("1401");
    outra.New();
    n.Servico.SetItemServico(std::move(outra));
    EXPECT_EQ(outra.Count(), 0);
    EXPECT_EQ(n.Servico.ItemServico.Count(), 2);
    // The same address as before the move shows that the items change owner and are not copied, so
    // pointers taken earlier stay valid.
    EXPECT_EQ(n.Servico.ItemServico.Items(0), primeiro);
    EXPECT_EQ(n.Servico.ItemServico.Items(0)->Codigo, "1401");

    TParcelasCollection parcelas;
    parcelas.New()->Parcela = 1;
    n.CondicaoPagamento.Parcelas.New();
    n.CondicaoPagamento.SetParcelas(std::move(parcelas));
    EXPECT_EQ(n.CondicaoPagamento.Parcelas.Count(), 1);
    EXPECT_EQ(n.CondicaoPagamento.Parcelas.Items(0)->Parcela, 1);
}

TEST(ModeloNFSe, ListasSubstituidas)
{
    TNFSe n;
    n.email().New();
    // The lists behind accessors are handed over as unique_ptr, so the note becomes the sole
    // owner. The final count is 2, not 3, because the item added before is dropped with its list.
    auto emails = std::make_unique<TemailCollection>();
    emails->New()->emailCC = QStringLiteral("x@y.com");
    emails->New();
    n.Setemail(std::move(emails));
    EXPECT_EQ(n.email().Count(), 2);
    EXPECT_EQ(n.email().Items(0)->emailCC, "x@y.com");

    auto deducoes = std::make_unique<TDeducaoCollection>();
    deducoes->New()->ValorDeduzir = Currency::fromInt(10);
    n.Servico.SetDeducao(std::move(deducoes));
    EXPECT_EQ(n.Servico.Deducao().Items(0)->ValorDeduzir, Currency::fromInt(10));

    // Passing null must leave an empty list behind, since Despesa() is dereferenced straight
    // afterwards.
    n.SetDespesa(nullptr);
    EXPECT_EQ(n.Despesa().Count(), 0);
    auto params = std::make_unique<TAssinaComChaveParamsCollection>();
    params->New()->Param = QStringLiteral("chave");
    n.SetAssinaComChaveParams(std::move(params));
    EXPECT_EQ(n.AssinaComChaveParams().Items(0)->Param, "chave");
}

} // namespace
