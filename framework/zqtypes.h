#pragma once
// Shared records and enumerations of the suite.

#include <QDate>
#include <QString>
#include <QList>

// How a record screen opens: on a new record, or on the record whose code is given.
enum TOperacaoEfetuada { toNovo = 0, toAlteracao = 1 };

// The logged-in user, or a user looked up by code.
struct TUserInfo {
  int Codigo = 0;
  QString Nome;
  bool UsuarioPadrao = false;   // the suite maker's default (support) user
  bool SuperUsuario = false;    // super-user right in the running system
  int CodSubEstoque = 0;        // the user's own sub-stock
  bool Valido() const { return Codigo > 0; }
};

// The hospital's settings (table EMPRESA, row REGISTRO = 1).
struct TInfoEmpresa {
  int Registro = 0;
  QString RazaoSocial;
  QString Endereco;
  QString NrEndereco;
  QString Bairro;
  QString UF;
  QString Cep;
  QString Telefone;
  int CdCidade = 0;
  bool CustoReferencia = false;  // costs come from the reference product
  int ZQCodCliente = 0;          // company reference key
  bool Valido() const { return Registro > 0; }
};

// A system of the suite a user may enter.
struct TSistemaZQ {
  int Numero;
  const char* Nome;
};

// The suite's systems, in the order of the user screen's check boxes.
inline const QList<TSistemaZQ>& SistemasZQ() {
  static const QList<TSistemaZQ> sistemas = {
      {1, "ZQMateriais"}, {4, "ZQFaturamento"}, {8, "ZQInternacao"},
      {9, "ZQFinanceiro"}, {10, "ZQProntoAtendimento"}};
  return sistemas;
}
