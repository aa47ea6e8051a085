#pragma once
// The statement of the client search: the patient search procedure of the mode joined with
// the client and the city, with the name and surname bound. Kept apart from the window so
// that the benchmark runs exactly what the screen runs.

#include <QString>
#include <QVariant>

enum TStatusClientePesquisa { tscpAtivo, tscpInativo, tscpTodos };
enum TTipoRegistroCadastro { trcCliente, trcFornecedor };

// The search lists at most this many clients; a receptionist refines a longer list.
constexpr int kMaxClientesPesquisa = 500;

struct TFiltroPesquisaClientes {
  QString TipoPesquisa;   // "TODOS", "LIBERADOS", "INTERNADOS", "FALECIDOS", "RETORNO" (or empty)
  QString Nome;           // first name as typed
  QString Sobrenome;      // surname as typed
  QString Sexo;           // "MASCULINO", "FEMININO" or empty
  TStatusClientePesquisa Status = tscpAtivo;
  TTipoRegistroCadastro TipoRegistro = trcCliente;
};

struct TPesquisaClientesSQL {
  QString Sql;                          // with :NOME / :SOBRENOME placeholders
  QList<std::pair<QString, QVariant>> Params;  // name (no colon) and value, NULL for blank
  // The statement and its values, trimmed and upper-cased: equal keys give equal rows.
  QString Chave() const;
};

TPesquisaClientesSQL MontaPesquisaClientes(const TFiltroPesquisaClientes& filtro);
