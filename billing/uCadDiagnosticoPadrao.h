#pragma once
// TfrmCadDiagnosticoPadrao: standard diagnoses (report templates) of exams. The text is
// edited as rich text (bold, italic, underline, size, font, lists) and stored in TEXTO as the
// editor's HTML, so that it comes back exactly as saved.

#include "forms/uModeloCadastro.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QTextEdit>
#include <QToolButton>

class TfrmCadDiagnosticoPadrao : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadDiagnosticoPadrao(QWidget* AOwner = nullptr);

  QTextEdit* edtTexto;
  QToolButton* btnNegrito;
  QToolButton* btnItalico;
  QToolButton* btnSublinhado;
  QComboBox* cbxTamanho;
  QFontComboBox* cbxFonte;

  bool HaAlteracoes() const override;

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  void ZQDataSet1AntesDeGravar(TZQDataSet& ds) override;
  void ZQDataSet1AfterPost(TZQDataSet& ds) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void aplica(const QTextCharFormat& f);
  void mostraFormato();
  void carregaTexto(const QString& html);
  QString FTextoLido;
};
