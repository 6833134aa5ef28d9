#include "payment/tef/DiarioCartoesTEF.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "payment/tef/CodecTEF.h"

#include <cstdio>

#include <unistd.h>

DiarioCartoesTEF::DiarioCartoesTEF(QString arquivo) : m_arquivo(std::move(arquivo)) {}

QString DiarioCartoesTEF::arquivoPadrao(const QString &unidadeC) {
  return unidadeC + QStringLiteral("/CartoesTEFPendentes.txt");
}

QList<CartaoPendente> DiarioCartoesTEF::pendentes() const {
  QList<CartaoPendente> r;
  if (!QFileInfo::exists(m_arquivo)) return r;
  for (const QString &l : tef::lerLinhasTEF(m_arquivo)) {
    const QStringList c = l.split(QLatin1Char('\t'));
    if (c.size() < 6) continue;
    r << CartaoPendente{c[0], c[1], c[2], c[3], c[4], c[5]};
  }
  return r;
}

void DiarioCartoesTEF::gravar(const QList<CartaoPendente> &lista) {
  QStringList linhas;
  for (const CartaoPendente &c : lista)
    linhas << QStringList{c.identificacao, c.rede, c.nsu, c.tipo, c.finalizacao, c.valorCentavos}.join(QLatin1Char('\t'));
  // Whole file under another name, on the disk, then one rename over the old one: whatever stops the
  // program leaves the old journal or the new one, never none.
  const QString tmp = m_arquivo + QStringLiteral(".tmp");
  tef::gravarLinhasTEF(tmp, linhas);
  {
    QFile f(tmp);
    if (!f.open(QIODevice::ReadWrite) || ::fsync(f.handle()) != 0)
      throw tef::ErroTEF(QStringLiteral("Não foi possível gravar %1.").arg(m_arquivo));
  }
  antesDeSubstituir();
  if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(m_arquivo).constData()) != 0)
    throw tef::ErroTEF(QStringLiteral("Não foi possível gravar %1.").arg(m_arquivo));
}

void DiarioCartoesTEF::registrar(const CartaoPendente &c) {
  QList<CartaoPendente> l = pendentes();
  l << c;
  gravar(l);
}

bool DiarioCartoesTEF::riscar(const QString &identificacao) {
  try {
    QList<CartaoPendente> l = pendentes();
    if (l.removeIf([&](const CartaoPendente &c) { return c.identificacao == identificacao; }) > 0) gravar(l);
    return true;
  } catch (const tef::ErroTEF &) {
    return false;  // the entry stays; the login undoes it once more, which the module ignores
  }
}
