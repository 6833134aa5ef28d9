#pragma once
// Settings of the installation that switch behaviour for particular stores: the customer keys
// (compared with the company key of the configuration row) and, per rule, the list of issuer
// CNPJs it applies to. Read from an ini file: section [ChavesCliente] with numbered or named
// keys ("25=...", "Vandrel=..."), section [CNPJs] with one comma-separated list per rule.
#include <QHash>
#include <QString>
#include <QStringList>

class TChavesInstalacao {
 public:
  // The installation's settings (empty until carregar() or a setter fills them).
  static TChavesInstalacao& instancia();

  // Replaces the settings with those of the file; a missing file leaves them empty.
  void carregar(const QString& arquivoIni);
  void limpar();

  // Customer key by number or by name; empty when not configured (an empty key never matches).
  QString chaveCliente(int numero) const { return chaveCliente(QString::number(numero)); }
  QString chaveCliente(const QString& nome) const { return m_chaves.value(nome.toLower()); }
  void definirChaveCliente(const QString& nome, const QString& valor) { m_chaves.insert(nome.toLower(), valor); }
  // The rule's key lists company names, comma separated: whether this company (its name) is one.
  bool empresaNaRegra(const QString& regra, const QString& empresa) const;

  QStringList cnpjs(const QString& regra) const { return m_cnpjs.value(regra.toLower()); }
  void definirCnpjs(const QString& regra, const QStringList& lista) { m_cnpjs.insert(regra.toLower(), lista); }

 private:
  QHash<QString, QString> m_chaves;
  QHash<QString, QStringList> m_cnpjs;
};
