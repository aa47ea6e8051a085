#pragma once
// The listing of a billing table's items: an A4 landscape cross-table, one row per list row
// and one column per visible grid column, under a heading with the company, its address and
// documents, the table, the group and the printing date, and a footer "Página n de m" with
// the report name. Pages are laid out one at a time as rich-text documents; the printer (or
// the preview) paints them in turn, so no page but the one painted is held.

#include <QDateTime>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <functional>
#include <memory>

class QPrinter;
class TZQDBGrid;

class TZQListagemItens {
 public:
  struct Cabecalho {
    QString titulo;
    QString empresa;
    QString endereco;
    QString documentos;
    QString tabela;    // "Tabela: ..."
    QString grupo;     // "Grupo: ..."
    QDateTime impressao;
    QString relatorio;  // the report name of the footer
  };
  // Cell text of a row (0-based) and a column (index into titles).
  using Celula = std::function<QString(int linha, int coluna)>;

  TZQListagemItens(Cabecalho cabecalho, QStringList titulos, int linhas, Celula celula);
  // The cells of a grid's rows and visible columns, in grid order.
  static TZQListagemItens DaGrade(const TZQDBGrid& grade, Cabecalho cabecalho);

  // Lays every page out; false when there is nothing to list.
  bool Prepara();
  int Paginas() const { return int(FInicios.size()) - 1; }
  // The laid-out document of one page (0-based).
  std::unique_ptr<QTextDocument> Pagina(int pagina) const;
  // Paints every page on the printer (A4 landscape is set on it).
  void Imprime(QPrinter* printer) const;
  // Page size of the layout (A4 landscape in layout units).
  static QSizeF TamanhoPagina();

 private:
  std::unique_ptr<QTextDocument> monta(int inicio, int fim, int pagina, int total) const;
  static QFont fonte();
  Cabecalho FCab;
  QStringList FTitulos;
  int FLinhas;
  Celula FCelula;
  QList<int> FInicios;  // first row of each page, then the row count
  QList<double> FPercentuais;  // column widths, in percent of the page
};
