#pragma once
// TfrmMsgClienteJaCadastrado: the notice that a CPF, document or card already belongs to
// another client, with that client's details. Shown modally in the owner's lower right corner.

#include "data/zqtypes.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmMsgClienteJaCadastrado : public QDialog {
  Q_OBJECT
 public:
  TfrmMsgClienteJaCadastrado(QWidget* AOwner, const TDetalhesCliente& Detalhes, const QString& Msg);

  // Builds the notice, shows it modally and returns once "OK" closes it.
  static void Create(QWidget* AOwner, const TDetalhesCliente& Detalhes, const QString& Msg);

  QLabel* lblMensagem;
  QLineEdit* edtCodigo;
  QLineEdit* edtNome;
  QLineEdit* edtDtNascimento;
  QLineEdit* edtPai;
  QLineEdit* edtMae;
  QLineEdit* edtEndereco;
  QLineEdit* edtBairro;
  QLineEdit* edtCdCidade;
  QLineEdit* edtNmCidade;
  QLineEdit* edtProntuario;
  QPushButton* btnOk;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // Right edge on the owner's right edge, bottom on the bottom of the owner's client area.
  void Posiciona();
};
