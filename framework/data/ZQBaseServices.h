#pragma once
// The base services every screen and the inventory engine use that act on no control:
// statements, keys, SQL literals, display formats, documents, the session. The base form
// of every screen derives from this class.
//
// Statement texts are Delphi-style formats (Format: %d, %s, %.Nf, %%) over values chosen by
// the system; a text formatted into a statement goes through QuotedStr. Text typed by users is
// bound (datasets, parameters), never formatted in.

#include "ZQDataSet.h"
#include "ZQHost.h"
#include "zqtypes.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// The answer of a check statement (ResultIsEmpty): no rows, rows, or the statement could not
// run. A guard treats Falhou() as a refusal; "no rows" and "could not ask" are never the same.
// There is deliberately no conversion to bool.
class TZQVerificacao {
 public:
  enum class Estado { SemLinhas, ComLinhas, Falhou };
  TZQVerificacao() = default;
  TZQVerificacao(Estado estado, QString motivo = QString()) : FEstado(estado), FMotivo(std::move(motivo)) {}

  bool SemLinhas() const { return FEstado == Estado::SemLinhas; }
  bool ComLinhas() const { return FEstado == Estado::ComLinhas; }
  bool Falhou() const { return FEstado == Estado::Falhou; }
  Estado estado() const { return FEstado; }
  QString Motivo() const { return FMotivo; }  // why it failed

 private:
  Estado FEstado = Estado::Falhou;
  QString FMotivo;
};

class TZQBaseServices {
 public:
  virtual ~TZQBaseServices();

  // The connection the services work on: the one set, else the host's main connection.
  QSqlDatabase Connection() const;
  void SetConnection(const QSqlDatabase& db);
  // The reason (in Portuguese) of the last failed statement service.
  QString LastError() const { return FLastError; }

  // ---- Statements -------------------------------------------------------------------
  // One statement in its own transaction; true on success.
  bool ExecQuery(const QString& fmt, const QVariantList& args = {});
  // A list in one transaction, all or nothing: rolled back on the first failure (LastError
  // names the statement). Plain INSERT/UPDATE/DELETE/MERGE/UPDATE OR INSERT/EXECUTE PROCEDURE
  // statements travel in EXECUTE BLOCKs of up to `count`; the others run alone, in order.
  // progress(done, total) is called after each round trip.
  bool ExecQuery(const QStringList& list, int count = 200,
                 const std::function<void(int done, int total)>& progress = {});
  // First column of the first row converted to type (no row or NULL: the type's empty value:
  // 0, "", an invalid date). Without a type, the value as read (invalid when no row).
  // A statement that fails gives the same empty value: *ok (when given) is false only then,
  // and LastError tells why. A guard that decides on the value passes ok and refuses on false.
  QVariant ResultValue(const QString& fmt, const QVariantList& args, QMetaType::Type type, bool* ok = nullptr);
  QVariant ResultValue(const QString& fmt, const QVariantList& args = {}, bool* ok = nullptr);
  // Whether the statement returns rows; Falhou() when it could not run (Motivo() tells).
  TZQVerificacao ResultIsEmpty(const QString& fmt, const QVariantList& args = {});
  // A read-only dataset over the statement, opened; the caller owns it. When the statement
  // fails the dataset is closed (Active() false), empty, and LastError tells why: a caller
  // that decides on its rows checks Active() first.
  std::unique_ptr<TZQDataSet> createSimpleDS(const QString& fmt, const QVariantList& args = {});
  // The refusal of a guard whose check could not run:
  // "Não foi possível verificar <oque>: <motivo>".
  static QString NaoFoiPossivelVerificar(const QString& oque, const QString& motivo);
  // New keys: the generator's next value; the next free value of a table's column (safe
  // with many workstations: the column's generator "GK_<TABLE>_<COLUMN>", declared by a
  // migration, kept above the column's MAX); the same for the table of a dataset. 0 on
  // failure; a missing generator is an error, never created here.
  int GeraProximoRegistro(const QString& generator, int increment = 1);
  int GeraProximoRegistro(const QString& table, const QString& column);
  int GeraProximoRegistro(TZQDataSet& dataset, const QString& column);
  // Replaces the placeholder :param (outside literals) by value, a literal the caller made
  // (a number, FormatDateDB inside quotes, QuotedStr(text)).
  static QString SQLParamParse(const QString& sql, const QString& param, const QString& value);

  // ---- Format and SQL literals --------------------------------------------------------
  // Delphi's Format: %d (integer), %s (text), %f/%.Nf (fixed, dot decimal), %x, %%; width and
  // '-' honoured. A wrong argument leaves the text empty and sets *error.
  static QString Format(const QString& fmt, const QVariantList& args, QString* error = nullptr);
  // 'text' with every quote doubled: the one way a text enters a statement.
  static QString QuotedStr(const QString& s);
  static QString FormatDateDB(const QDate& d);              // dd.mm.yyyy
  static QString FormatDateTimeDB(const QDateTime& dt);     // dd.mm.yyyy hh:mm:ss
  static QString FormataValorSQL(double v, int decimals = -1);  // 1234.5 (dot, no grouping)

  // ---- Display (Brazilian) --------------------------------------------------------------
  static QString FormataValor(double v, int decimals = 2);  // 1.234,56
  static double ArredondaValor(double v, int decimals);     // half away from zero
  // Delphi FormatFloat masks: "#,0.00", "#,0.000", "#,0.0000", "0.00", "#,0" ...
  static QString FormatFloat(const QString& mask, double v);
  static QString FormatCurrency(double v);                  // R$ 1.234,56
  // Delphi date masks: "dd/mm/yyyy", "dd/mm/yyyy hh:nn:ss", "hh:nn", "mm/yyyy" ...
  static QString FormatDateTime(const QString& mask, const QDateTime& dt);
  static QString FormatDateTime(const QString& mask, const QDate& d) { return FormatDateTime(mask, d.startOfDay()); }
  template <class T>
  static T IfThen(bool condition, const T& a, const T& b) { return condition ? a : b; }
  static QString IfThen(bool condition, const QString& a, const QString& b = QString()) { return condition ? a : b; }
  static QString IfThen(bool condition, const char* a, const char* b = "") {
    return QString::fromUtf8(condition ? a : b);
  }

  // ---- Documents ------------------------------------------------------------------------
  static QString SomenteNumeros(const QString& s);
  static bool CheckCPF(const QString& cpf);
  static bool CheckCNPJ(const QString& cnpj);
  static bool CheckCNPJ_CPF(const QString& doc);            // 11 digits: CPF, 14: CNPJ
  static bool CheckPIS(const QString& pis);
  static bool CheckCNS(const QString& cns);
  static bool CepValido(const QString& cep, const QString& uf);  // inside the state's ranges
  bool CepValido(const QString& cep, int cdCidade);          // the city's CEP, or its state's ranges
  static QString UFDoCep(const QString& cep);                // the state a CEP belongs to, "" if none
  static QString FormataCNPJ_CPF(const QString& doc);       // 000.000.000-00 / 00.000.000/0000-00
  static QString FormataCep(const QString& cep);            // 00000-000
  static QString FormataPIS(const QString& pis);            // 000.00000.00-0
  static QString FormataCNS(const QString& cns);            // 000 0000 0000 0000
  static QString FormataTelefone(const QString& fone);      // (00)0000-0000, (00)00000-0000
  static bool isNomeValido(const QString& nome);
  static bool isEmailValido(const QString& email);
  static bool isTelefoneValido(const QString& fone);

  // ---- Session --------------------------------------------------------------------------
  TUserInfo GetUserInfo() const;                 // the connected user
  TUserInfo GetUserInfo(int cdUsuario) const;    // a user by code (Valido() false when none)
  int GetUserConnected() const;                  // the connected user's code
  TInfoEmpresa GetEmpresaInfo() const;
  int GetSistemaCorrente() const;
  int GetLogId() const;
  int GetZQCODCLIENTE() const;                   // the installation's customer code
  // An event of the database event log: a title and detail lines (one text, CR LF between).
  bool LogEventoDB(const QString& titulo, const QStringList& detalhes);

  // ---- Configuration --------------------------------------------------------------------
  // A keyed value of the running system (or of system 0), else the default.
  QString GloGetConfigSystemValue(const QString& secao, const QString& chave, const QString& padrao = QString()) const;
  TGloInfoZQMateriais GloGetConfZQMateriais() const;

 protected:
  QString FLastError;

 private:
  QSqlDatabase FConnection;
  bool FConnectionSet = false;
};
