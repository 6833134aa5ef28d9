#include "boleto/app/BuscaObjetos.h"

#include <QApplication>

#include "boleto/app/DAOBanco.h"
#include "boleto/app/FrmEmissaoBoleto.h"
#include "platform/ui/MessageService.h"

void TBuscaObjeto::EmiteBoletoBancario(Lista<TParcela>* listaParcelas, const QString& cdOperador, const ServicosEmissaoBoleto& servicos) {
  if (!listaParcelas || listaParcelas->empty() || !servicos.conexao) return;
  if (TNEGBanco::getBancos(*servicos.conexao).empty()) return;
  TFormEmissaoBoleto form(QApplication::activeWindow(), listaParcelas, cdOperador, servicos);
  ui::runModal(form);
}
