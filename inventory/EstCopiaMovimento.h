#pragma once
// TEstCopiaMovimento: the backup of a movement that a screen is about to edit, and its
// restore when the user abandons the edit. Each of the three tables (the invoice ESTENTRADANF,
// the exit context ESTMOVIMENTOS, the items ESTMOVIQUANTIDADE) has a twin with the suffix
// _TEMP; the rows of a movement are found by CONTROL.
//
//   TEstCopiaMovimento copia(motor);           // works on the services' connection
//   copia.CopiaESTMOVIQUANTIDADE(control);     // before the edit
//   ...                                        // the user edits, then gives up
//   if (!copia.VoltaESTMOVIQUANTIDADE(control)) mostra(copia.LastError());
//
// Every column of the live table travels, bound by its name and typed by the catalogue's type
// of the column it is written to; NULL stays NULL. A restore puts back the saved rows of one
// table in one transaction: saved rows are written over the live ones with the same CODIGO
// (so rows that refer to them, such as returns, stay), live rows the backup does not have are
// deleted, then the backup is removed, all of it committed together. When it fails, or when
// the movement has no backup in that table, nothing changes and the result is false
// (LastError tells why). On restore, the references written as 0 go back as NULL (FORNECEDOR,
// COD_CFOP, CONTROL, CONTROL_DEVOLUCAO, SETOR, CLIENTE, INTERNACAO, CD_PRONTOATENDIMENTO,
// CODCONVENIO, the sub-stocks; CD_BARCODE unless it is above 0).
//
// Restoring the items also drops the movement's pending deleted-item log entries
// (ESTMOVIQUANTIDADE_EXCLUSAO, FL_REPROCESSADO 'F'): the restored items are the ones they
// describe. Copying the items, and discarding their backup, keep them.

#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

class TZQBaseServices;
struct TEstTabelaCopiada;

class TEstCopiaMovimento {
 public:
  explicit TEstCopiaMovimento(const TZQBaseServices& servicos) : FServicos(servicos) {}

  // Replace the movement's backup in the twin table with its live rows (none: no backup).
  bool CopiaESTENTRADANF(int Control);
  bool CopiaESTMOVIMENTOS(int Control);
  bool CopiaESTMOVIQUANTIDADE(int Control);

  // Put the backup back; false, with nothing changed, when there is none or a statement failed.
  bool VoltaESTENTRADANF(int Control);
  bool VoltaESTMOVIMENTOS(int Control);
  bool VoltaESTMOVIQUANTIDADE(int Control);

  // One DELETE of the movement's rows each; the statement's success.
  bool DeletaESTENTRADANF(int Control);
  bool DeletaESTENTRADANF_TEMP(int Control);
  bool DeletaESTMOVIMENTOS(int Control);
  bool DeletaESTMOVIMENTOS_TEMP(int Control);
  bool DeletaESTMOVIQUANTIDADE(int Control);
  bool DeletaESTMOVIQUANTIDADE_TEMP(int Control);

  // Why the last operation failed (in Portuguese).
  QString LastError() const { return FLastError; }

 private:
  bool copia(const TEstTabelaCopiada& tabela, int control);
  bool volta(const TEstTabelaCopiada& tabela, int control);
  bool deleta(const QString& fmt, const TEstTabelaCopiada& tabela, int control);
  // Runs a statement (Format over args, then the bound values); false with LastError set.
  bool executa(const QString& fmt, const QVariantList& args, const QList<std::pair<QString, QVariant>>& valores = {});

  const TZQBaseServices& FServicos;
  QString FLastError;
};
