#pragma once
// TZQConsultaPaginada: the rows of a big table read a block at a time, in an order the
// database keeps (one column, then the key), never all at once and never counted. It holds a
// window of consecutive rows of that order, of at most MaxLinhas() rows. A block is read
// past one end of the window by key set: the rows after the last one held, by sort value and
// key (never by position), so a row inserted, deleted or changed meanwhile by another
// workstation neither repeats nor hides the others. The end of the order is read through
// the reverse order, so Ultimo() costs one block whatever the size of the table.
//
// NULLs sort before every value: first in ascending order, last in descending, as
// Firebird's own indexes keep them. An order is served by an index on (column, key), and,
// for the jump to the end and reading backwards, a descending one on the same columns.
// A block starts after the last row held by its exact value: a double is sent back as the
// double, a NUMERIC as its text, a time or timestamp as its text (each row carries it); a
// text column of a case- or accent-insensitive collation of one table is ordered and compared
// in the plain Unicode order (Firebird orders such a column by spelling but compares it
// without), which no index of the column serves.
//
//   TZQConsultaPaginada q;
//   q.Setup("CD_ITEM, NM_REDUZIDO", "FAT_CONF_TABELAS_DET_VALOR", "CD_TABELA = :CD_TABELA", "CD_ITEM");
//   q.SetParam("CD_TABELA", 3);
//   q.Abre(&erro);                    // first block, by key
//   q.SetOrdem("NM_REDUZIDO", false, &erro);
//
// The window changes only through Abre/Ultimo/SetOrdem/AbreEm (signal Recarregada) and
// through LeBloco + Anexa/Antepoe + Descarta* (the grid model's fetching, which tells its
// view row by row).

#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class TZQConsultaPaginada : public QObject {
  Q_OBJECT
 public:
  explicit TZQConsultaPaginada(QObject* parent = nullptr);

  // The connection; by default the host's main connection.
  void SetConnection(const QSqlDatabase& db);
  QSqlDatabase Connection() const;

  // The select list (plain columns of `from`, the key among them), the FROM clause, a fixed
  // condition with :NAME parameters (may be empty) and the key column (unique, not null).
  void Setup(const QString& colunas, const QString& from, const QString& filtro, const QString& chave);
  void SetFiltro(const QString& filtro);  // closes
  void SetParam(const QString& name, const QVariant& value);
  QString Chave() const { return FChave; }

  int TamanhoBloco = 200;
  int MaxBlocos = 5;  // at least 3: the block shown and one on each side
  int MaxLinhas() const { return TamanhoBloco * qMax(3, MaxBlocos); }

  // The first block of the current order; false with the reason when the statement fails
  // (the window is then empty and the query closed).
  bool Abre(QString* error = nullptr);
  void Fecha();
  bool Ativa() const { return FAtiva; }
  // The last block of the current order.
  bool Ultimo(QString* error = nullptr);
  // A new order (empty field: by key alone); the window goes to its start.
  bool SetOrdem(const QString& campo, bool descendente, QString* error = nullptr);
  QString CampoOrdem() const { return FOrdem; }
  bool Descendente() const { return FDesc; }
  // The window starting at the row of that key, with the block before it; when the row is
  // gone, the window where it stood, given its row as it was read (`estava`, every column), else
  // the first block. False when a statement fails.
  bool AbreEm(const QVariant& chave, QString* error = nullptr, const QVariantList& estava = {});
  // After AbreEm: the key of the row that stands where the key's row is or was (null: none).
  QVariant ChaveDoLugar() const { return FChaveDoLugar; }

  // The window holds the first / the last row of the order.
  bool NoInicio() const { return FNoInicio; }
  bool NoFim() const { return FNoFim; }

  QStringList Campos() const { return FCampos; }  // upper-case, in select order
  int Linhas() const { return int(FLinhas.size()); }
  QVariant Valor(int linha, const QString& campo) const;
  QVariant Valor(int linha, int coluna) const;
  QVariantList Linha(int linha) const { return FLinhas.value(linha); }  // every column
  int LinhaDaChave(const QVariant& chave) const;  // -1 when the window does not hold it
  QString LastError() const { return FErro; }

  // One block read next to the window (adiante: after its last row, else before its first),
  // in the order of the window; the window is not changed.
  bool LeBloco(bool adiante, QList<QVariantList>* linhas, QString* error = nullptr);
  void Anexa(const QList<QVariantList>& linhas);   // at the end; fewer than a block: the end
  void Antepoe(const QList<QVariantList>& linhas); // at the start; fewer than a block: the start
  int Excesso() const { return qMax(0, Linhas() - MaxLinhas()); }
  void DescartaInicio(int n);
  void DescartaFim(int n);

 Q_SIGNALS:
  void Recarregada();  // the whole window changed

 private:
  enum class Lado { Maiores, Menores };
  bool le(Lado lado, const QVariantList* ancora, int n, QList<QVariantList>* out, QString* error);
  bool leTrecho(const QString& condicao, Lado lado, const QList<std::pair<QString, QVariant>>& extra, int n,
                QList<QVariantList>* out, QString* error);
  bool recarrega(QList<QVariantList> linhas, bool inicio, bool fim, QString* error, const QString& erro);
  int coluna(const QString& campo) const;
  QVariant valorDeBusca(const QVariant& v, int col) const;
  QString ordemSql(Lado lado) const;
  bool porChave() const;

  QSqlDatabase FDb;
  bool FTemDb = false;
  QString FColunas, FFrom, FFiltro, FChave, FOrdem;
  QString FChaveSemIndice;  // the key in an expression no index serves
  bool FDesc = false;
  QList<std::pair<QString, QVariant>> FParams;
  QStringList FCampos;
  QList<int> FEscalas;  // decimals of each double column, -1 for other types
  QList<int> FTipos;    // the meta type of each column
  QString FExprOrdem;   // the order column as ordered and compared
  bool FOrdemExata = false;  // each row carries the order column's exact text last
  QHash<QString, bool> FInsensiveis;  // text columns of an insensitive collation, as learnt
  QList<QVariantList> FLinhas;
  bool FAtiva = false, FNoInicio = false, FNoFim = false;
  QVariant FChaveDoLugar;
  QString FErro;
};
