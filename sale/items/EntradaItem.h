#pragma once
// Ringing up: the two code fields' keys, the product look-up and the road to the new item.
#include <QChar>
#include <QString>

struct AmbienteItens;
class MontagemItem;
class VerificacaoItem;
class ComposicaoProduto;
class PrecoItem;
class PainelItemNFe;

class EntradaItem {
 public:
  EntradaItem(AmbienteItens& a, MontagemItem& m, VerificacaoItem& v, ComposicaoProduto& c, PrecoItem& p,
              PainelItemNFe& painel)
      : m_a(a), m_montagem(m), m_verificacao(v), m_composicao(c), m_preco(p), m_painel(painel) {}

  static QString tiposItemNFCe(bool tiposRestritos);
  static QString tiposItemNFe(int natureza);
  static QString todosOsTipos();

  // The key handlers; the key may be changed (a null character swallows it).
  void edtCodigoCKeyPress(QChar& key);
  void EdtCodigoKeyPress(QChar& key);
  bool lerProduto(const QString& codigo, const QString& tiposItem, bool premioFidelidade);
  QString selecionarProduto(const QString& codigo, const QString& tiposItem, int tipo, const QString& ativo);
  void abrirConsultaProdutos();
  // The quantity dialog writes the confirmed quantity into the active tab's quantity field.
  void pedirQuantidade();

 private:
  void filtrarDigitos(QChar& key);
  bool linhasDeTipoImportadas() const;
  bool adicionarItemNFCe(const QString& codigoLido);
  AmbienteItens& m_a;
  MontagemItem& m_montagem;
  VerificacaoItem& m_verificacao;
  ComposicaoProduto& m_composicao;
  PrecoItem& m_preco;
  PainelItemNFe& m_painel;
};
