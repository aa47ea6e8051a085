#pragma once
// The picture of EPL2 label files as the printer lays them out: each row of label stock
// (three labels side by side, 831 x 144 dots) is one page. Only the commands the label
// generator writes are drawn: "A" (text, font 1: 8 x 12 dots a character) and "B" (Code 128
// barcode, drawn by libzint, its bars `narrow` dots a module, with the human-readable line
// under it). Header, comment and print commands carry no picture and are skipped.
//
//   TEtqPrevia previa;
//   previa.AdicionaArquivo(bytesDoArquivo);   // each label file of a run, in order
//   previa.Desenha(painter, pagina);          // in dots
//   previa.GravaPdf(caminho);

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

class QPainter;

struct TEtqItemPrevia {
  enum Tipo { Texto, Barras };
  Tipo tipo = Texto;
  QRect caixa;          // dots, inside the page: the text box, or the bars
  QString dado;         // the text, or the data encoded
  QList<QRect> barras;  // Barras: every bar
  QRect legenda;        // Barras: the human-readable line
};

struct TEtqPaginaPrevia {
  QList<TEtqItemPrevia> itens;
};

class TEtqPrevia {
 public:
  static constexpr int kLargura = 831;      // q831: label stock width, dots
  static constexpr int kAlturaLinha = 144;  // one row of labels, dots
  static constexpr int kDpi = 203;
  static constexpr int kLarguraFonte = 8;   // font 1
  static constexpr int kAlturaFonte = 12;

  // Reads one label file (Windows-1252, CR LF); its rows become pages after those already
  // read. Empty on success, else what could not be read (nothing of the file is kept then).
  QString AdicionaArquivo(const QByteArray& bytes);
  // Reads the label files in order (see AdicionaArquivo).
  QString AdicionaArquivos(const QStringList& caminhos);

  int Paginas() const { return static_cast<int>(FPaginas.size()); }
  const TEtqPaginaPrevia& Pagina(int i) const { return FPaginas[i]; }

  // Draws page i in dots, from (0, 0); white paper, black print.
  void Desenha(QPainter& painter, int pagina) const;
  // Page i as an image of escala pixels a dot.
  QImage Imagem(int pagina, qreal escala = 1.0) const;
  // Every page into a PDF of pages the size of one row of labels; empty on success, else why.
  QString GravaPdf(const QString& caminho) const;

 private:
  void DesenhaTexto(QPainter& painter, const QRect& caixa, const QString& texto) const;

  QList<TEtqPaginaPrevia> FPaginas;
  // Texts drawn on pictures at one pixel a dot: null once seen, the drawing once met again.
  mutable QHash<QString, QImage> FImagens;
};
