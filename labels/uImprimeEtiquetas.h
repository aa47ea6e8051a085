#pragma once
// TfrmImprimeEtiquetas ("Impressão de etiquetas"): the lots of one stock entry with the
// barcode numbers of their units. The user leaves lots out, narrows a lot's range, looks at
// the labels as they will print (and writes them to a PDF), and prints one label per unit on
// the configured label printer, sending directly and checking the send.
//
// Nothing is sent unless every label of the marked lots could be read: a lot whose units lack
// the fractioning user, the manufacturer or the reference product is named and nothing prints.

#include "inventory/uModeloFormMateriais.h"
#include "labels/EtqPrevia.h"

#include <QList>
#include <QString>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TZQDBGrid;
class TZQMemDataSet;

// One label as the generator takes it.
struct TEtqDadosEtiqueta {
  QString produto, apresentacao, fracionadoPor, loteValidade, fabricante;
  qint64 barcode = 0;
};

class TfrmImprimeEtiquetas : public TfrmModeloFormMateriais {
  Q_OBJECT
 public:
  explicit TfrmImprimeEtiquetas(QWidget* AOwner = nullptr);
  ~TfrmImprimeEtiquetas() override;

  // Fills the grid with the lots of the entry whose control number is Control. Invokable, so
  // that a screen created by name (the stock base form opens this one) can be filled.
  Q_INVOKABLE void LoadData(int Control);
  // Prints the labels of the marked lots; true when they were sent.
  bool ImprimeEtiquetas();
  // Checks the range typed in the range panel (the five range messages).
  bool PossoGravarQuantidade();
  void SetPanelQuantidade(bool visible);

  // The labels of the marked lots, in grid order; false (with the message shown) when one
  // could not be read.
  bool ColetaEtiquetas(QList<TEtqDadosEtiqueta>& etiquetas);
  // The picture of the labels of the marked lots, from the label files the generator writes
  // for them; false (with the message shown) when it could not be made.
  bool MontaPrevia(TEtqPrevia& previa);
  // Writes the picture of the marked lots' labels to a PDF file; true on success (else a
  // message).
  bool GravaPdfEtiquetas(const QString& arquivo);

  // Where the label files are written before they are sent (empty: a temporary folder of
  // each print run).
  void SetPastaEtiquetas(const QString& pasta) { FPastaEtiquetas = pasta; }

  // ---- Event handlers ---------------------------------------------------------------
  void btnCarregarClick();
  void btnImprimirClick();
  void btnVisualizarClick();
  void Alterarimpresso1Click();
  void btnConfirmaQuantidadeClick();
  void btnCancelaQuantidadeClick();
  void ZQDBGrdItensCellClick(int row, const QString& field);
  void FormClose();

  // ---- Controls (named as the handlers above use them) ------------------------------
  QLineEdit* ZQEdtEntrada = nullptr;  // the entry, when the screen is opened from the menu
  QPushButton* btnCarregar = nullptr;
  TZQDBGrid* ZQDBGrdItens = nullptr;
  TZQMemDataSet* cdsItens = nullptr;
  QAction* Alterarimpresso1 = nullptr;
  QGroupBox* pnlQuantidade = nullptr;
  QLineEdit* ZQEdtNR_INICIAL = nullptr;
  QLineEdit* ZQEdtNR_FINAL = nullptr;
  QPushButton* btnConfirmaQuantidade = nullptr;
  QPushButton* btnCancelaQuantidade = nullptr;
  QWidget* pnlRodape = nullptr;
  QLabel* lblTotal = nullptr;
  QPushButton* btnVisualizar = nullptr;
  QPushButton* btnImprimir = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Units of the current row's lot with barcode numbers from inicial to final; -1 when the
  // count could not be read.
  int ContaUnidades(int inicial, int final, QString* erro);
  int ContaUnidades(int produto, const QVariant& lote, int inicial, int final, QString* erro);
  void AtualizaTotal();
  // The generator's files for etiquetas, written into pasta without sending; their names.
  QString GeraArquivos(const QList<TEtqDadosEtiqueta>& etiquetas, const QString& pasta, QStringList& arquivos);

  int FControl = 0;
  bool FLeituraFalhou = false;  // the last LoadData could not read the lots
  QString FPastaEtiquetas;
  bool FImprimindo = false;
  QStringList FAvisos;  // the last run's characters printed as '?'
};
