#pragma once
// The person search: active customers, suppliers or carriers by code, name, CPF/CNPJ or company
// name, one UNION query over the physical and the juridical persons, every value bound.
#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

enum class TipoBuscaPessoa { Codigo, Nome, CpfCnpj, RazaoSocial };  // F4 to F7

struct PessoaEncontrada {
  int codigo = 0;
  QString nome, razao, cadastro, cpfCnpj, ie, uf, logradouro, cidade, numero, bairro;
};

struct FiltroBuscaPessoa {
  QStringList ser;   // person kinds allowed: "C", "D", "F", "P" ...
  QString cpfCnpj;   // once given, every search filters by this document prefix
  TipoBuscaPessoa tipo = TipoBuscaPessoa::Nome;
  QString texto;
};

QString cadastroDaPessoa(const QString& ser);  // "CLIENTE", "FORNECEDOR" ...
QList<PessoaEncontrada> buscarPessoas(db::Connection& c, const FiltroBuscaPessoa& filtro);
